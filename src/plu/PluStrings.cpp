#include "plu/PluStrings.h"

#include <array>

namespace {

// One identifier's texts, in the order of UiLanguage.
struct Entry
{
    int id;
    std::array<const char16_t*, 7> texts;
};

// English, simplified Chinese, traditional Chinese, German, French, Italian, Spanish.
constexpr Entry kTexts[] = {
    { IDS_ABOUT, { u"About Dalvex(&A)...", u"关于 Dalvex(&A)...", u"關於 Dalvex(&A)...", u"Über Dalvex(&A)...", u"À propos de Dalvex (& A) ...", u"Informazioni su Dalvex (& A) ...", u"Acerca de Dalvex (& A) ..." } },
    { IDS_IMPORT, { u"Import", u"导入", u"導入", u"Importieren", u"Importateur", u"Importa", u"Importar" } },
    { IDS_EXPORT, { u"Export", u"导出", u"匯出", u"Exportieren", u"Export", u"Esporta", u"Exportar" } },
    { IDS_DOWNLOAD, { u"Download", u"下载", u"下載", u"Herunterladen", u"Télécharger", u"Scarica", u"Descargar" } },
    { IDS_SETTING, { u"Setting", u"设置", u"設置", u"Einstellung", u"Paramètres", u"Impostazioni", u"Configuración" } },
    { IDS_LANGUAGE, { u"Language", u"Language", u"Language", u"Language", u"Langue", u"Lingua", u"Idioma" } },
    { IDS_PRICING, { u"Pricing", u"计价", u"計價", u"Preisstaffel", u"valorisation", u"valutazione", u"valoración" } },
    { IDS_COUNTING, { u"Counting", u"计数", u"計數", u"Zählwaage", u"nombre", u"conta", u"cuenta" } },
    { IDS_SR_NO, { u"Sr.No.", u"序号", u"序號", u"Seriennummer", u"numéro de série", u"numero seriale", u"número de serie" } },
    { IDS_PLU_NO, { u"PLU No.", u"PLU编号", u"PLU編號", u"PLU-Nummer", u"numéro de PLU", u"Numero PLU", u"número de PLU" } },
    { IDS_UNIT_WEIGHT, { u"Unit weight", u"单重", u"單重", u"Einzelgewicht", u"poids unique", u"peso singolo", u"peso único" } },
    { IDS_GOODS_ID, { u"Goods Id", u"物品编号", u"物品編號", u"Artikelnummer", u"numéro d'article", u"numero articolo", u"número de artículo" } },
    { IDS_GOODS_NAME, { u"Goods Name", u"物品名称", u"物品名稱", u"Artikelname", u"nom d'élément", u"nome elemento", u"nombre del elemento" } },
    { IDS_GOODS_SPEC, { u"Spec", u"规格(备注1)", u"規格(備註1)", u"Spezifikation", u"Spécifications (Remarque 1)", u"Specifiche (nota 1)", u"Especificaciones (Nota 1)" } },
    { IDS_REMARK, { u"Remark", u"备注(备注2)", u"備註(備註2)", u"Bemerkungen", u"Remarques (Remarque 2)", u"Note (nota 2)", u"Observaciones (Nota 2)" } },
    { IDS_EXPIRATION, { u"Expiration(Days)", u"保质期(天)", u"保質期(天)", u"Haltbarkeit (Tage)", u"Durée de vie (en jours)", u"Periodo di validità (giorni)", u"Vida útil (días)" } },
    { IDS_BY_QUANTITY, { u"Quantity pricing", u"按数量计价", u"按數量計價", u"Menge Preis", u"Prix par quantité", u"Prezzo per quantità", u"Precio por cantidad" } },
    { IDS_HIGH, { u"Hi", u"上限", u"上限", u"Obere Grenze", u"limite supérieure", u"Limite superiore", u"Límite superior" } },
    { IDS_LOW, { u"Lo", u"下限", u"下限", u"Untere Grenze", u"limite inférieure", u"limite inferiore", u"límite inferior" } },
    { IDS_UNIT_PRICE, { u"Unit price", u"单价", u"單價", u"Stückpreis", u"Prix unitaire", u"Prezzo unitario", u"Precio unitario" } },
    { IDS_NEW, { u"New", u"新建", u"新建", u"Neu", u"Nouveau", u"Nuovo", u"Nuevo" } },
    { IDS_ADD, { u"Add", u"添加", u"添加", u"Hinzufügen", u"Ajouter", u"Aggiungi", u"Agregar" } },
    { IDS_DELETE, { u"Delete", u"删除", u"刪除", u"Löschen", u"supprimer", u"elimina", u"eliminar" } },
    { IDS_UNSELECTED, { u"Unselected", u"未选择", u"未選擇", u"Nicht ausgewählt", u"Non sélectionné", u"Non selezionato", u"No seleccionado" } },
    { IDS_LIMITS, { u"Lim", u"上下限", u"上下限", u"Alarm", u"limites supérieure et inférieure", u"limiti superiore e inferiore", u"límites superior e inferior" } },
    { IDS_NOT_EXPORTED, { u"Not exported, are you sure you want to create a new one?", u"未导出,确定要新建吗?", u"未匯出,確定要新建嗎?", u"Nicht exportiert. Möchten Sie wirklich eine neue erstellen?", u"Non exporté, êtes-vous sûr de vouloir en créer un?", u"Non esportato, sei sicuro di volerne crearne uno nuovo?", u"No exportado, ¿está seguro de que desea crear uno nuevo?" } },
    { IDS_CAPTION, { u"Plu setting", u"Plu设置", u"Plu設置", u"Plu setting", u"Plu setting", u"Plu setting", u"Plu setting" } },
    { IDS_NO_DATA, { u"No data!", u"无数据!", u"無數據!", u"Keine Daten!", u"Pas de données!", u"Nessun dato!", u"¡Sin datos!" } },
    { IDS_SUCCESS, { u"Success", u"成功", u"成功", u"Erfolg", u"succès", u"successo", u"éxito" } },
    { IDS_FAIL, { u"Fail", u"失败", u"失敗", u"Fail", u"Fail", u"Fail", u"Fail" } },
};

} // namespace

QString PluText(int id, UiLanguage language)
{
    for (const Entry& e : kTexts) {
        if (e.id == id)
            return QString::fromUtf16(e.texts[size_t(language)]);
    }
    return {};
}

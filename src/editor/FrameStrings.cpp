/*
 * Supplies the frame's texts by identifier and builds the list of template buttons for a language
 * and group. The texts sit in a table sorted at compile time, which FrameText searches by halving.
 * TemplateButtons does not use that table: it works out each button's identifier, resource number,
 * name and caption from the group's base number and the language. The two treat traditional
 * Chinese differently, since FrameText has no column for it while TemplateButtons has separate
 * buttons and captions.
 */
#include "editor/FrameStrings.h"

#include <algorithm>
#include <array>

namespace {

// One identifier with its text in two languages. The texts are UTF-8 and become QString only when
// looked up.
struct FrameString
{
    std::string_view id;
    const char* english;
    const char* chinese; // simplified
};

// Sorted by identifier, for the lookup.
constexpr auto kStrings = std::to_array<FrameString>({
    { "CATEGORY_HOME", "Home", "主页" },
    { "IDS_1", "Attribute", "属性" },
    { "IDS_10", "Value", "值" },
    { "IDS_34", "Confirm delete?", "确定删除？" },
    { "IDS_64", "File already exists, whether or not covered?", "文件已经存在,是否覆盖?" },
    { "IDS_65", "File cover", "文件覆盖" },
    { "IDS_78", "Copy", "复制" },
    { "IDS_79", "Paste", "粘贴" },
    { "IDS_80", "Copy one line", "复制整行" },
    { "IDS_9", "Parameter", "参数" },
    { "IDS_LABEL", "Label", "标签" },
    { "IDS_OPEN", "Open", "打开" },
    { "IDS_PRINTER", "Printer", "打印机" },
    { "IDS_RECENT", "Recent files", "最近的文件" },
    { "IDS_SAVE_AS", "Save as", "另存为" },
    { "IDS_SAVE_CHANGES", "Save changes to %1?", "是否保存对 %1 的更改?" },
    { "IDS_UNTITLED", "Untitled", "无标题" },
    { "ID_APP_ABOUT", "About...", "关于..." },
    { "ID_APP_EXIT", "Exit(&X)", "退出(&X)" },
    { "ID_BUTTON_BAR", "Bar", "线条" },
    { "ID_BUTTON_BARCODE", "Barcode", "条码" },
    { "ID_BUTTON_BARCODEPIC", "QRcode", "二维码" },
    { "ID_BUTTON_BOX", "Box", "方框" },
    { "ID_BUTTON_DELETE", "Delete", "删除" },
    { "ID_BUTTON_DOWNLOAD", "Download", "下载" },
    { "ID_BUTTON_EDITVALUE", "Variable edit", "变量编辑" },
    { "ID_BUTTON_EMODE", "Normal mode", "普通模式" },
    { "ID_BUTTON_EXPORT", "Export", "导出" },
    { "ID_BUTTON_Eraser", "Eraser", "擦除" },
    { "ID_BUTTON_HELP", "", "查看使用說明" },
    { "ID_BUTTON_PICTURE", "Picture", "图片" },
    { "ID_BUTTON_PRINT", "Print", "打印" },
    { "ID_BUTTON_RELEASE", "Release", "发布" },
    { "ID_BUTTON_REVERSE", "Reverse", "反色" },
    { "ID_BUTTON_TEXT", "TEXT", "文字" },
    { "ID_BUTTON_TEXTPIC", "Text Picture", "文字图片" },
    { "ID_BUTTON_TMODE", "Template", "模板模式" },
    { "ID_BUTTON_TOBOTTOM", "Bottom", "下对齐" },
    { "ID_BUTTON_TOCENTER", "Center", "居中对齐" },
    { "ID_BUTTON_TOLEFT", "Left", "左对齐" },
    { "ID_BUTTON_TOMIDDLE", "Middle", "垂直居中" },
    { "ID_BUTTON_TORIGHT", "Right", "右对齐" },
    { "ID_BUTTON_TOTOP", "Top", "上对齐" },
    { "ID_EDIT_COPY", "Copy", "复制" },
    { "ID_EDIT_PASTE", "Paste", "粘贴" },
    { "ID_EDIT_SELECT_ALL", "Select all", "全选" },
    { "ID_FILE_NEW", "New(&N)", "新建(&N)" },
    { "ID_FILE_OPEN", "Open(&O)...", "打开(&O)..." },
    { "ID_FILE_SAVE", "Save(&S)", "保存(&S)" },
    { "ID_FILE_SAVE_AS", "Save as(&A)...", "另存为(&A)..." },
    { "ID_VIEW_APPLOOK_OFF_2007_AQUA", "Office 2007 (Aqua green style)(&A)", "Office 2007 (水綠色样式)(&A)" },
    { "ID_VIEW_APPLOOK_OFF_2007_BLACK", "Office 2007 (Black style)(&L)", "Office 2007 (黑色样式)(&L)" },
    { "ID_VIEW_APPLOOK_OFF_2007_BLUE", "Office 2007 (Blue style)(&B)", "Office 2007 (蓝色样式)(&B)" },
    { "ID_VIEW_APPLOOK_OFF_2007_SILVER", "Office 2007 (Silver style)(&S)", "Office 2007 (银色样式)(&S)" },
    { "ID_VIEW_APPLOOK_WINDOWS_7", "Windows 7(&D)", "Windows 7(&D)" },
    { "MENU_FILE", "File", "文件" },
    { "MENU_STYLE", "Style", "样式" },
    { "PANEL_ALIGNMENT", "Alignment", "对齐" },
    { "PANEL_CLIPBOARD", "Clipboard", "剪贴板" },
    { "PANEL_COUNTING", "Counting", "计数" },
    { "PANEL_INSERT", "Insert", "插入" },
    { "PANEL_LANGUAGE", "language", "语言(language)" },
    { "PANEL_MODE", "Mode", "模式" },
    { "PANEL_OPERATE", "Operate", "操作" },
    { "PANEL_PRICING", "Pricing", "计价" },
    { "PANEL_WEIGHING", "Weighing", "计重" },
});

// Stops the build when an entry is out of place, since the binary search would then miss texts.
// The order is by character code: "IDS_10" comes before "IDS_9", "IDS_" before "ID_", and capitals
// before small letters, so EXPORT precedes Eraser. Equal identifiers would pass, and the lookup
// would return the first.
static_assert(std::is_sorted(kStrings.begin(), kStrings.end(), [](const FrameString& a, const FrameString& b) { return a.id < b.id; }));

} // namespace

QString FrameText(std::string_view id, UiLanguage language)
{
    // Finds the first entry not less than the key, which may be a different one: "IDS_2" would
    // land on "IDS_34". Hence the test for equality below, and an unknown identifier gives a null
    // string.
    const auto found = std::lower_bound(kStrings.begin(), kStrings.end(), id, [](const FrameString& s, std::string_view key) { return s.id < key; });
    if (found == kStrings.end() || found->id != id)
        return {};
    // Every language other than simplified Chinese gets the English text.
    return QString::fromUtf8(language == UiLanguage::SimplifiedChinese ? found->chinese : found->english);
}

std::vector<TemplateButton> TemplateButtons(UiLanguage language, TemplateGroup group)
{
    // Each group owns a block of a hundred identifiers, and the offset within it depends on the
    // language.
    const int base = group == TemplateGroup::Weighing ? 35000 : group == TemplateGroup::Counting ? 35100 : 35200;
    const bool chinese = language == UiLanguage::SimplifiedChinese || language == UiLanguage::TraditionalChinese;

    // Each ribbon has its own buttons: the first of a run and how many follow.
    std::vector<int> ids;
    // Pricing has no regular run outside Chinese, so its count is 0 there and the identifiers are
    // listed further down.
    const int count = group == TemplateGroup::Weighing ? 5 : group == TemplateGroup::Counting ? 4 : chinese ? 9 : 0;
    int first = base + 1; // traditional Chinese
    // In weighing and counting, the traditional run starts at offset 1, the simplified one at 6
    // and the others at 11: weighing gives 35001, 35006 and 35011. Pricing's nine traditional
    // buttons reach 35209, so a start at 6 would overlap them, and the simplified run begins at
    // 35211.
    if (language == UiLanguage::SimplifiedChinese)
        first = base + (group == TemplateGroup::Pricing ? 11 : 6);
    else if (!chinese)
        first = base + 11;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    // These identifiers have a gap after 35222, so no first and count can describe them.
    if (!chinese && group == TemplateGroup::Pricing)
        ids = { 35221, 35222, 35225, 35226, 35227 };

    const bool simplified = language == UiLanguage::SimplifiedChinese;
    const char* word = nullptr;
    const char* letter = nullptr;
    switch (group) {
    case TemplateGroup::Weighing:
        // The English word ends in a space because the number is appended directly: "Weighing 1",
        // but 计重中文1.
        word = !chinese ? "Weighing " : simplified ? "计重中文" : "計重中文";
        letter = "W";
        break;
    case TemplateGroup::Counting:
        word = !chinese ? "Counting " : simplified ? "计数中文" : "計數中文";
        letter = "C";
        break;
    case TemplateGroup::Pricing:
        word = !chinese ? "Pricing " : simplified ? "计价中文" : "計價中文";
        letter = "P";
        break;
    }

    std::vector<TemplateButton> buttons;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Captions count positions, not identifiers, so they run on across the gap: 35225 is third
        // in its list and reads "Pricing 3".
        const int number = int(i) + 1;
        QString text = QString::fromUtf8(word) + QString::number(number);
        // The eighth Chinese pricing button, 35218 in simplified and 35208 in traditional, shows a
        // label size instead of its number.
        if (chinese && group == TemplateGroup::Pricing && number == 8)
            text = QString::fromUtf8(simplified ? "计价中文(60X40)" : "計價(外置60X40)");
        // The template's resource is 500 + (identifier - 35001) in every group: weighing 35011
        // opens 510, counting 35111 opens 610, pricing 35221 opens 720.
        const int id = ids[i];
        // The name ends in the offset within the group's block, not in the caption's number: 35225
        // becomes ID_BUTTON_KLTP25 and opens resource 724.
        buttons.push_back({ id, 500 + id - 35001, QStringLiteral("ID_BUTTON_KLT") + QLatin1String(letter) + QString::number(id - base), text });
    }
    return buttons;
}

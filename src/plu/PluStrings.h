#pragma once

#include "variables/Catalogue.h"

#include <QString>

// The PLU program's string table: the texts of the table's column headers, by the identifiers
// its other language tables share.
enum PluStringId {
    IDS_SR_NO = 109,
    IDS_PLU_NO = 110,
    IDS_UNIT_WEIGHT = 111,
    IDS_GOODS_ID = 112,
    IDS_GOODS_NAME = 113,
    IDS_GOODS_SPEC = 114, // remark 1
    IDS_REMARK = 115, // remark 2
    IDS_EXPIRATION = 116,
    IDS_BY_QUANTITY = 117,
    IDS_HIGH = 118,
    IDS_LOW = 119,
    IDS_UNIT_PRICE = 120,
};

// The text of an identifier in a language; the languages without a table of their own yet show
// English. Empty for an identifier the table lacks.
QString PluText(int id, UiLanguage language);

#pragma once

#include "variables/Locale.h"

#include <QString>

// The PLU program's string table: the toolbar texts, the table's column headers and the
// messages, in its seven languages, by the identifiers the language tables share. The texts are
// the "dalvex" section of the text tables (UiText("dalvex.101")).
enum PluStringId {
    IDS_ABOUT = 101,
    IDS_IMPORT = 102,
    IDS_EXPORT = 103,
    IDS_DOWNLOAD = 104,
    IDS_SETTING = 105,
    IDS_LANGUAGE = 106,
    IDS_PRICING = 107,
    IDS_COUNTING = 108,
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
    IDS_NEW = 121,
    IDS_ADD = 122,
    IDS_DELETE = 123,
    IDS_UNSELECTED = 124,
    IDS_LIMITS = 125,
    IDS_NOT_EXPORTED = 126,
    IDS_CAPTION = 127,
    IDS_NO_DATA = 128,
    IDS_SUCCESS = 129,
    IDS_FAIL = 130,
};

// The text of an identifier in a language (English where the language has none); empty for an
// identifier the table lacks.
QString PluText(int id, UiLanguage language);

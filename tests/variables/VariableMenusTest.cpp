/*
 * Checks the menus that offer variables and the way a chosen command turns back into content. The
 * builders add a base number to the code of each variable or composite date; the pick and choice
 * functions work from that offset and return token text. Titles, groups and quick lists depend on
 * the selected catalogue language, which is state shared by the tests. Some tests compare one side
 * with fixed numbers, others follow a label through its command to the resulting text.
 */
#include "variables/VariableMenus.h"
#include "variables/Catalogue.h"
#include "variables/TextEncoding.h"
#include "variables/TokenText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Selects 1033 both before and after each test, because the selected language outlives a test and
// some of them end in another one, such as 1028 or 2052.
class VariableMenus : public testing::Test
{
protected:
    VariableMenus() { SelectCatalogueLanguage(1033); }
    ~VariableMenus() override { SelectCatalogueLanguage(1033); }
};

QList<int> Commands(const GroupMenu& menu)
{
    QList<int> commands;
    for (const MenuItem& item : menu.items)
        commands.append(item.command);
    return commands;
}

// The commands expected for consecutive codes: CommandRun(38000, 0x14, 4) gives 38020 to 38023.
QList<int> CommandRun(int base, int first, int count)
{
    QList<int> commands;
    for (int i = 0; i < count; ++i)
        commands.append(base + first + i);
    return commands;
}

// The command of the item with this label in any of the group menus.
std::optional<int> CommandOf(const QList<GroupMenu>& menus, const QString& label)
{
    // The first match in menu order wins. No match gives nullopt, which the callers assert on
    // before they use the command.
    for (const GroupMenu& menu : menus)
        for (const MenuItem& item : menu.items)
            if (item.label == label)
                return item.command;
    return std::nullopt;
}

TEST_F(VariableMenus, GroupMenusCarryTheBaseAndTheCatalogueNames)
{
    const QList<GroupMenu> menus = BuildGroupMenus(kEditInsertCommand);
    ASSERT_EQ(menus.size(), 14);
    EXPECT_EQ(menus[0].title, u"Weight");
    EXPECT_EQ(menus[13].title, u"M+(Count)");
    EXPECT_EQ(menus[0].items.front(), (MenuItem { 38000 + 0x03, "N.W.(5)" }));
    // composite dates first, then the runs of codes
    const GroupMenu& dateTime = menus[3];
    EXPECT_EQ(dateTime.title, u"DateTime");
    // Four composite dates, then runs of 6, 6 and 4 single codes, 20 items in all. Index 4 below
    // is therefore the first single code.
    ASSERT_EQ(dateTime.items.size(), 4 + 6 + 6 + 4);
    EXPECT_EQ(dateTime.items[0], (MenuItem { 38000 + 1032, "dd/MM/yyyy" }));
    EXPECT_EQ(dateTime.items[3], (MenuItem { 38000 + 1042, "H(12):mm:ss" }));
    EXPECT_EQ(dateTime.items[4], (MenuItem { 38000 + 0x18, "0Year" }));
    // This group joins two separate runs, 0x14 to 0x17 and 0x64 to 0x67, so its commands are 38020
    // to 38023 and 38100 to 38103.
    EXPECT_EQ(Commands(menus[9]), CommandRun(38000, 0x14, 4) + CommandRun(38000, 0x64, 4));

    // Another base moves the commands but leaves the codes and their order as they are.
    const QList<GroupMenu> ribbon = BuildGroupMenus(kTextAllCommand);
    EXPECT_EQ(Commands(ribbon[9]), CommandRun(34050, 0x14, 4) + CommandRun(34050, 0x64, 4));
}

TEST_F(VariableMenus, GroupMenusFollowTheActiveLanguage)
{
    SelectCatalogueLanguage(2052);
    const QList<GroupMenu> menus = BuildGroupMenus(kEditInsertCommand);
    ASSERT_EQ(menus.size(), 14);
    EXPECT_EQ(menus[1].title, T("单位&杂项")); // "&&" in the table is one "&"
    // This language adds 0x50, 0x52 and 0x53 to the group. 0x51 is left out, which is why the end
    // takes two runs.
    EXPECT_EQ(Commands(menus[9]),
        CommandRun(38000, 0x14, 4) + CommandRun(38000, 0x64, 4) + CommandRun(38000, 0x50, 1)
            + CommandRun(38000, 0x52, 2));
    EXPECT_EQ(menus[3].items[0], (MenuItem { 38000 + 1024, T("年/月/日") }));

    SelectCatalogueLanguage(1031);
    // Only the count matters here, so the base is 0. Losing the entry without a semicolon would
    // give 11 items instead of 12.
    EXPECT_EQ(BuildGroupMenus(0)[11].items.size(), 8 + 4); // the last entry has no semicolon
}

TEST_F(VariableMenus, RibbonButtonsOfferAllVariablesAndTheQuickLists)
{
    const struct
    {
        int lcid;
        const char* all;
        qsizetype textItems;
        // A null first label means that the row checks only titles, counts and commands.
        const char* firstText;
        const char* firstBarcode;
    } cases[] = {
        { 1033, "All", 20, "Sr.No.", "Net weight" },
        { 2052, "全部", 20, "序号", "净重" },
        { 1028, "全部", 24, nullptr, nullptr },
        { 1036, "All", 20, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        SelectCatalogueLanguage(c.lcid);
        const ButtonMenu text = TextButtonMenu();
        EXPECT_EQ(text.allTitle, T(c.all));
        EXPECT_EQ(text.all.size(), 14);
        // The "All" commands start 50 above the quick list's first command, 34050 against 34000,
        // and likewise 34550 against 34500 for barcodes. One subtraction thus gives a quick row or
        // 50 plus a code.
        EXPECT_EQ(text.all[0].items.front().command, 34050 + 0x03);
        ASSERT_EQ(text.quick.size(), c.textItems);
        EXPECT_EQ(text.quick.front().command, 34000);
        // The quick commands are consecutive, so 20 items end at 34019 and 24 items at 34023.
        EXPECT_EQ(text.quick.back().command, 34000 + c.textItems - 1);

        const ButtonMenu barcode = BarcodeButtonMenu();
        EXPECT_EQ(barcode.allTitle, T(c.all));
        EXPECT_EQ(barcode.all[0].items.front().command, 34550 + 0x03);
        ASSERT_EQ(barcode.quick.size(), 10);
        EXPECT_EQ(barcode.quick.front().command, 34500);
        EXPECT_EQ(barcode.quick.back().command, 34509);
        if (c.firstText) {
            EXPECT_EQ(text.quick.front().label, T(c.firstText));
            EXPECT_EQ(barcode.quick.front().label, T(c.firstBarcode));
        }
    }
}

TEST_F(VariableMenus, PicksGiveTheContentOfANewObject)
{
    // A pick is a command less its quick base. In 1033 the text rows are 0 to 19 and the barcode
    // rows 0 to 9, and the picks from there up to 49 give nothing. From 50 on, the pick less 50 is
    // the code: 304 gives 0xFE, and 305 is already past the end.
    const struct
    {
        int pick;
        // Tokens are written out as text: "\\x00\\x11" is eight characters, not two bytes.
        const char* text;
        const char* barcode;
    } cases[] = {
        { 0, "\\x00\\x11", "0\\x00\\x04" },
        { 8, "\\x00\\x29:\\x00\\x1C:\\x00\\x1D \\x00\\x2A", "72\\x00\\x5E\\x00\\x49" },
        { 9, "\\x00\\x29:\\x00\\x1C \\x00\\x2A", "72\\x00\\x5E\\x00\\x4D" },
        { 10, "\\x00\\x31", "" },
        { 19, "\\x00\\x5F", "" },
        { 20, "", "" },
        { 49, "", "" },
        { 50, "\\x00\\x00", "0\\x00\\x00" },
        { 50 + 0x3C, "\\x00\\x3C", "0\\x00\\x3C" },
        { 304, "\\x00\\xFE", "0\\x00\\xFE" },
        { 305, "", "" },
        { 50 + 1032, "", "" }, // a composite date of an "All" pop-up picks nothing
        { -1, "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextPickContent(c.pick), T(c.text)) << c.pick;
        EXPECT_EQ(BarcodePickContent(c.pick), T(c.barcode)) << c.pick;
    }
    SelectCatalogueLanguage(1028);
    // The 24 rows of this language move the last entry from pick 19 to pick 23, so a pick has a
    // meaning only together with the selected language.
    EXPECT_EQ(TextPickContent(23), T("\\x00\\x5F"));
    EXPECT_EQ(TextPickContent(6), T("\\x00\\x1A/\\x00\\x19/20\\x00\\x18")); // day first, after row 5
}

TEST_F(VariableMenus, AVariableFromTheBarcodeButtonsAllGivesACode128)
{
    // The label has code 0x3C, so its command is 34550 + 60 and the pick is 110, which is 50 +
    // 0x3C.
    const std::optional<int> command = CommandOf(BarcodeButtonMenu().all, T("U.P.(5)"));
    ASSERT_TRUE(command);
    EXPECT_EQ(BarcodePickContent(*command - kBarcodeQuickCommand), T("0\\x00\\x3C"));

    const std::optional<int> text = CommandOf(TextButtonMenu().all, T("N.W.(6)"));
    ASSERT_TRUE(text);
    EXPECT_EQ(TextPickContent(*text - kTextQuickCommand), T("\\x00\\x04"));
}

TEST_F(VariableMenus, TheEditorsMenuHasTheEditWordsAndTheGroups)
{
    const struct
    {
        int lcid;
        QStringList words;
    } cases[] = {
        { 1033, { "Cut", "Copy", "Paste", "Delete", "Select all" } },
        { 1031, { "Schneiden", "Kopieren", "Paste", T("Löschen"), T("Alles auswählen") } },
        { 2052, { T("剪切"), T("复制"), T("粘贴"), T("删除"), T("全选") } },
    };
    for (const auto& c : cases) {
        SelectCatalogueLanguage(c.lcid);
        const EditMenu menu = PrintEditMenu();
        QStringList words;
        QList<int> commands;
        for (const MenuItem& item : menu.editItems) {
            words.append(item.label);
            commands.append(item.command);
        }
        EXPECT_EQ(words, c.words) << c.lcid;
        // The edit commands follow directly on the 256 single codes: 38000 + 256 is 38256.
        EXPECT_EQ(commands, CommandRun(38256, 0, 5)) << c.lcid;
        ASSERT_EQ(menu.groups.size(), 14);
        EXPECT_EQ(menu.groups[0].items.front().command, 38000 + 0x03);
    }
}

TEST_F(VariableMenus, ContextMenuCommandsMapToEdits)
{
    // The offset from 38000 decides the action: 0 to 255 inserts that code, 256 to 260 are the
    // edit words, and composite dates start at 1024. 39032 is offset 1032, the dd/MM/yyyy entry.
    // Unlike a ribbon pick, 0xFF is accepted here.
    const struct
    {
        int command;
        EditAction action;
        const char* text;
    } cases[] = {
        { 37999, EditAction::Nothing, "" },
        { 38000, EditAction::Insert, "\\x00\\x00" },
        { 38000 + 0x3C, EditAction::Insert, "\\x00\\x3C" },
        { 38000 + 0xC4, EditAction::Insert, "\\x00\\xC4" },
        { 38255, EditAction::Insert, "\\x00\\xFF" },
        { 38256, EditAction::Cut, "" },
        { 38257, EditAction::Copy, "" },
        { 38258, EditAction::Paste, "" },
        { 38259, EditAction::Delete, "" },
        { 38260, EditAction::SelectAll, "" },
        { 38261, EditAction::Nothing, "" },
        { 39023, EditAction::Nothing, "" },
        { 39024, EditAction::Insert, "20\\x00\\x18/\\x00\\x19/\\x00\\x1A" },
        { 39032, EditAction::Insert, "\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
        { 39053, EditAction::Insert, "\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
        { 39027, EditAction::Nothing, "" }, // no such composite code
        { 40048, EditAction::Nothing, "" },
        { 40049, EditAction::Nothing, "" },
    };
    for (const auto& c : cases) {
        const EditChoice choice = EditMenuChoice(c.command);
        EXPECT_EQ(choice.action, c.action) << c.command;
        EXPECT_EQ(choice.text, T(c.text)) << c.command;
    }
}

TEST_F(VariableMenus, TheCompositeDateInsertsThreeTokens)
{
    const std::optional<int> command = CommandOf(PrintEditMenu().groups, T("dd/MM/yyyy"));
    ASSERT_TRUE(command);
    TokenText text(T("Packed "));
    text.insert(EditMenuChoice(*command).text);
    EXPECT_EQ(text.text(), T("Packed \\x00\\x1A/\\x00\\x19/20\\x00\\x18"));
    int tokens = 0;
    // The codes 0x1A, 0x19 and 0x18 each form a token; "Packed ", the slashes and the "20" before
    // the year are plain text and add nothing to the count.
    for (const DisplayPiece& piece : text.pieces())
        tokens += piece.isToken();
    EXPECT_EQ(tokens, 3);
    // The caret must end up behind the whole inserted text, not behind its first token.
    EXPECT_EQ(text.caret(), text.text().size());
}

} // namespace

// The property grid in the main window, driven by keys as a user drives it: every row of every
// kind and of both paper groups changed through the grid alone, the label saved and read back
// from outside with quillet-cli.

#include "editor/widgets/PropertyGrid.h"
#include "editor/PropertyRules.h"
#include "editor/widgets/MainFrame.h"
#include "editor/widgets/PropertyPane.h"
#include "label/PrintPaperType.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/widgets/PrintEdit.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

QWidget* OpenEditor(QTreeWidget* tree)
{
    for (QWidget* child : tree->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// The widget that takes the editor's keys: a list's combo box, else the line edit.
QWidget* KeyTarget(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->isEditable() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
    if (qobject_cast<QLineEdit*>(editor))
        return editor;
    if (auto* line = editor->findChild<QLineEdit*>())
        return line;
    return editor;
}

// A new value for a row, entered with keys: the next choice of a list, a number one larger, a
// text of its own, or a picture file. Returns what the row should show afterwards.
QString EnterNewValue(QWidget* editor, const PropertyRow& row)
{
    QWidget* target = KeyTarget(editor);
    if (row.mode == EntryMode::List) {
        const qsizetype at = row.choices.indexOf(row.value);
        const bool last = at == row.choices.size() - 1;
        QTest::keyClick(target, last ? Qt::Key_Up : Qt::Key_Down);
        return row.choices[last ? at - 1 : at + 1];
    }
    QString text;
    switch (row.mode) {
    case EntryMode::Digits:
        text = QString::number(row.value.toInt() + 1);
        break;
    case EntryMode::File:
        text = FixturePath(QStringLiteral("pictures/mono.bmp"));
        break;
    default:
        // Texts may hold any character: a letter is added at the end.
        if (row.key != PropertyKey::Rename) {
            QTest::keyClick(target, Qt::Key_End);
            QTest::keyClick(target, 'Z');
            return row.value + QStringLiteral("Z");
        }
        text = QStringLiteral("LOGO2");
        break;
    }
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, text);
    return text;
}

// Changes the value of every row the grid shows in the group, each with Enter; returns the rows
// as they were before.
std::vector<PropertyRow> ChangeEveryRow(PropertyGrid* grid, int group)
{
    const std::vector<PropertyRow> rows = grid->Groups()[size_t(group)].rows;
    for (const PropertyRow& before : rows) {
        SCOPED_TRACE(before.name.toStdString());
        // Some rows are rebuilt by an edit (the barcode type): find this one again by its name.
        const PropertyRow* row = nullptr;
        for (const PropertyRow& r : grid->Groups()[size_t(group)].rows)
            row = r.name == before.name && r.key == before.key ? &r : row;
        if (!row)
            continue;
        const PropertyRow current = *row;
        EXPECT_TRUE(grid->EditRow(group, current.name));
        QWidget* editor = OpenEditor(grid->Tree());
        EXPECT_NE(editor, nullptr);
        if (!editor)
            continue;
        const QString entered = EnterNewValue(editor, current);
        QTest::keyClick(KeyTarget(editor), Qt::Key_Return);
        QCoreApplication::processEvents();
        bool shown = false;
        for (const PropertyRow& r : grid->Groups()[size_t(group)].rows)
            shown = shown || (r.key == current.key && r.value != current.value);
        EXPECT_TRUE(shown) << "entered " << entered.toStdString();
    }
    return rows;
}

// The value cell of the row with the name in the first group shown.
QTreeWidgetItem* ValueItem(PropertyGrid* grid, const QString& name)
{
    QTreeWidgetItem* caption = grid->Tree()->topLevelItem(0);
    for (int r = 0; caption && r < caption->childCount(); ++r) {
        if (caption->child(r)->text(0) == name)
            return caption->child(r);
    }
    return nullptr;
}

// The name of the row that edits the key, in the first group shown.
QString RowName(PropertyGrid* grid, PropertyKey key)
{
    for (const PropertyRow& row : grid->Groups()[0].rows) {
        if (row.key == key)
            return row.name;
    }
    return {};
}

// The windows' language and the variables' names for one test; English again after it.
class InterfaceLanguage
{
public:
    explicit InterfaceLanguage(int lcid) { Select(lcid); }
    ~InterfaceLanguage() { Select(Locale::kEnglishUS); }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

private:
    static void Select(int lcid)
    {
        Locale::SetCurrent(lcid);
        SelectCatalogueLanguage(lcid);
    }
};

QJsonObject Info(const QString& path)
{
    return LabelInfo(QStringLiteral(QUILLET_CLI), path);
}

// The label's field that a row writes, as quillet-cli prints it.
QJsonValue Field(const QJsonObject& object, PropertyKey key)
{
    switch (key) {
    case PropertyKey::X:
        return object["x"];
    case PropertyKey::Y:
        return object["y"];
    case PropertyKey::FontSize:
    case PropertyKey::FontWeight:
    case PropertyKey::Thickness:
        return object["font"];
    case PropertyKey::XZoom:
    case PropertyKey::ErrorCorrection:
        return object["xzoom"];
    case PropertyKey::YZoom:
        return object["yzoom"];
    case PropertyKey::Font:
    case PropertyKey::File:
        return object["fontName"];
    case PropertyKey::Italics:
    case PropertyKey::BarcodeType:
        return object["codetype"];
    case PropertyKey::Width:
        return object["width"];
    case PropertyKey::Height:
        return object["height"];
    case PropertyKey::Readable:
        return object["readable"];
    case PropertyKey::Rotation:
        return object["rotate"];
    case PropertyKey::Text:
    case PropertyKey::Rename:
        return object["text"];
    case PropertyKey::Editable:
        return object["editable"];
    case PropertyKey::EditName:
        return object["editName"];
    default:
        return {};
    }
}

QJsonValue PaperField(const QJsonObject& paper, PropertyKey key)
{
    switch (key) {
    case PropertyKey::Printer:
        return paper["printer"];
    case PropertyKey::Dpi300:
        return paper["flags"].toInt() & CPrintPaperType::FLAG_300DPI;
    case PropertyKey::BlackLine:
        return paper["flags"].toInt() & CPrintPaperType::FLAG_BLACKLINE;
    case PropertyKey::PaperWidth:
        return paper["width"];
    case PropertyKey::PaperHeight:
        return paper["height"];
    case PropertyKey::Speed:
        return paper["speed"];
    case PropertyKey::Density:
        return paper["density"];
    case PropertyKey::Direction:
        return paper["direction"];
    case PropertyKey::Copies:
        return paper["copies"];
    case PropertyKey::ForMadd:
        return paper["formadd"];
    default:
        return {};
    }
}

} // namespace

TEST(PropertyGrid, EveryRowOfEveryKindChangedThroughTheGridIsSaved)
{
    QTemporaryDir dir;
    const QString original = FixturePath(QStringLiteral("label/all_kinds.klt"));
    const QJsonObject before = Info(original);
    const QString saved = dir.filePath(QStringLiteral("changed.klt"));

    CMainFrame frame(QuilletSettings {});
    frame.show();
    ASSERT_TRUE(frame.OpenFile(original));
    PropertyGrid* grid = frame.Properties()->Grid();

    std::vector<std::vector<PropertyRow>> edited;
    for (size_t i = 0; i < frame.Document().m_objects.size(); ++i) {
        SCOPED_TRACE(i);
        frame.Label().SetCurrentObject(int(i));
        ASSERT_EQ(grid->Groups().size(), 1u);
        ASSERT_EQ(grid->Groups()[0].title, "Property");
        edited.push_back(ChangeEveryRow(grid, 0));
    }
    frame.Label().SetCurrentObject(-1);
    ASSERT_EQ(grid->Groups()[0].title, "Paper");
    const std::vector<PropertyRow> paperRows = ChangeEveryRow(grid, 0);
    ASSERT_TRUE(frame.Label().Save(saved).ok);

    const QJsonObject after = Info(saved);
    const QJsonArray objectsBefore = before["objects"].toArray();
    const QJsonArray objectsAfter = after["objects"].toArray();
    ASSERT_EQ(objectsBefore.size(), 10);
    ASSERT_EQ(objectsAfter.size(), objectsBefore.size());
    ASSERT_EQ(edited.size(), size_t(objectsAfter.size()));
    ASSERT_FALSE(paperRows.empty());
    for (qsizetype i = 0; i < objectsAfter.size(); ++i) {
        const QJsonObject b = objectsBefore[i].toObject();
        const QJsonObject a = objectsAfter[i].toObject();
        for (const PropertyRow& row : edited[size_t(i)]) {
            EXPECT_NE(Field(a, row.key), Field(b, row.key))
                << "object " << i << " " << a["kind"].toString().toStdString() << ": "
                << row.name.toStdString();
        }
    }
    for (const PropertyRow& row : paperRows) {
        EXPECT_NE(
            PaperField(after["paper"].toObject(), row.key), PaperField(before["paper"].toObject(), row.key))
            << row.name.toStdString();
    }
    frame.Document().m_bModified = false;
}

TEST(PropertyGrid, TemplateModeChangesThePaperAndTheFields)
{
    QTemporaryDir dir;
    const QString original = FixturePath(QStringLiteral("label/all_kinds.klt"));
    const QJsonObject before = Info(original);
    const QString saved = dir.filePath(QStringLiteral("fields.klt"));

    QuilletSettings settings;
    settings.editMode = 1;
    CMainFrame frame(settings);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(original));
    PropertyGrid* grid = frame.Properties()->Grid();
    ASSERT_EQ(grid->Groups().size(), 1u);
    const std::vector<PropertyRow> rows = ChangeEveryRow(grid, 0);
    ASSERT_TRUE(frame.Label().Save(saved).ok);

    const QJsonObject after = Info(saved);
    const QJsonArray objects = after["objects"].toArray();
    ASSERT_EQ(objects.size(), 10);
    ASSERT_FALSE(rows.empty());
    int fields = 0;
    for (const PropertyRow& row : rows) {
        if (row.key != PropertyKey::TemplateField) {
            EXPECT_NE(PaperField(after["paper"].toObject(), row.key),
                PaperField(before["paper"].toObject(), row.key))
                << row.name.toStdString();
            continue;
        }
        ++fields;
        // The field's one object took the value the grid was given.
        int matched = 0;
        for (const QJsonValue& object : objects) {
            if (object["editName"].toString() != row.name)
                continue;
            ++matched;
            EXPECT_TRUE(object["text"].toString().startsWith(row.value + "Z"))
                << row.name.toStdString() << ": " << object["text"].toString().toStdString();
        }
        EXPECT_EQ(matched, 1) << row.name.toStdString();
    }
    EXPECT_EQ(fields, 3); // the weight, the barcode and the name
    frame.Document().m_bModified = false;
}

// Tab and Shift+Tab move between values, Escape drops what was typed, a list opens with F4.
TEST(PropertyGrid, Keys)
{
    CMainFrame frame(QuilletSettings {});
    frame.show();
    PropertyGrid* grid = frame.Properties()->Grid();
    QTreeWidget* tree = grid->Tree();

    ASSERT_TRUE(grid->EditRow(0, "Width"));
    QWidget* editor = OpenEditor(tree);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "70");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Document().m_paper.m_nWidth, 560);
    EXPECT_EQ(tree->currentItem()->text(0), "Height");
    editor = OpenEditor(tree);
    ASSERT_TRUE(editor);

    QTest::keyClick(editor, Qt::Key_Backtab);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->currentItem()->text(0), "Width");
    editor = OpenEditor(tree);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "40");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Document().m_paper.m_nWidth, 560);
    EXPECT_EQ(OpenEditor(tree), nullptr);

    // Only digits go into a digits row.
    ASSERT_TRUE(grid->EditRow(0, "Prints"));
    editor = KeyTarget(OpenEditor(tree));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "2x5y");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Document().m_paper.m_nCopies, 25);

    ASSERT_TRUE(grid->EditRow(0, "Printer"));
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(tree));
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_F4);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();

    // The description follows the row under the cursor.
    EXPECT_TRUE(grid->Description()->text().contains("Choose the printer"));
    frame.Document().m_bModified = false;
}

// A text with scale variables is edited in the token editor: Backspace takes a variable whole.
TEST(PropertyGrid, VariableTextsAreEditedAsTokens)
{
    CMainFrame frame(QuilletSettings {});
    frame.show();
    CPrintContentType text;
    text.m_nKind = KIND_TEXT;
    text.m_strText = QStringLiteral("A\\x00\\x04B");
    frame.Document().AddObject(text);
    frame.Label().SetCurrentObject(0);
    PropertyGrid* grid = frame.Properties()->Grid();

    ASSERT_TRUE(grid->EditRow(0, "TEXT"));
    auto* editor = qobject_cast<CPrintEdit*>(OpenEditor(grid->Tree()));
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Document().m_objects[0].m_strText, "AB");
    frame.Document().m_bModified = false;
}

// A text's cell shows its variables by name in the interface language, as the token editor
// does, while the label keeps the escapes through an edit of the text and of another row.
TEST(PropertyGrid, VariableTextsShowTheirVariablesByName)
{
    const struct
    {
        const char* language;
        int lcid;
        int kind;
        const char* text;
        const char* shown;
    } cases[] = {
        { "English", 1033, KIND_TEXT, "\\x00\\x5D-\\x00\\x03", "PLUID-N.W.(5)" },
        { "German", 1031, KIND_TEXT, "\\x00\\x5D-\\x00\\x03", "PLUID-Nettogewicht(5)" },
        { "simplified Chinese", 2052, KIND_BARCODE, "0\\x00\\x5d\\x00\\x03", "0PLUID净重(5位)" },
        // A byte escape is no variable: the editor shows it as it is.
        { "English", 1033, KIND_TEXT, "1\\x41", "1\\x41" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        const InterfaceLanguage language(c.lcid);
        const QString stored = QString::fromUtf8(c.text);
        const QString shown = QString::fromUtf8(c.shown);
        CMainFrame frame(QuilletSettings {});
        frame.show();
        CPrintContentType object;
        object.m_nKind = c.kind;
        object.m_strText = stored;
        frame.Document().AddObject(object);
        frame.Label().SetCurrentObject(0);
        PropertyGrid* grid = frame.Properties()->Grid();
        const QString textRow = RowName(grid, PropertyKey::Text);

        QTreeWidgetItem* cell = ValueItem(grid, textRow);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(1), shown);
        EXPECT_EQ(cell->toolTip(1), shown);

        // Enter without a change stores nothing.
        const int steps = frame.Label().UndoHistory().index();
        ASSERT_TRUE(grid->EditRow(0, textRow));
        auto* editor = qobject_cast<CPrintEdit*>(OpenEditor(grid->Tree()));
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), stored);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.Document().m_objects[0].m_strText, stored);
        EXPECT_EQ(frame.Label().UndoHistory().index(), steps);

        ASSERT_TRUE(grid->EditRow(0, textRow));
        editor = qobject_cast<CPrintEdit*>(OpenEditor(grid->Tree()));
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Z);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.Document().m_objects[0].m_strText, stored + "z");
        EXPECT_EQ(ValueItem(grid, textRow)->text(1), shown + "z");

        ASSERT_TRUE(grid->EditRow(0, RowName(grid, PropertyKey::X)));
        QWidget* x = KeyTarget(OpenEditor(grid->Tree()));
        ASSERT_TRUE(x);
        QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(x, "33");
        QTest::keyClick(x, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.Document().m_objects[0].m_nX, 33);
        EXPECT_EQ(frame.Document().m_objects[0].m_strText, stored + "z");
        EXPECT_EQ(ValueItem(grid, textRow)->text(1), shown + "z");
        frame.Document().m_bModified = false;
    }
}

// A choice from a row's list applies at once, as one step of the history each, whether taken
// in the open list or with an arrow key on the closed box; the box stays open for the next one.
TEST(PropertyGrid, AChoiceFromAListAppliesAtOnce)
{
    const auto fromList = [](QComboBox* combo, int step) {
        combo->showPopup();
        QTest::keyClick(combo->view(), step > 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
    };
    const auto withArrow = [](QComboBox* combo, int step) {
        QWidget* target = combo->isEditable() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
        QTest::keyClick(target, step > 0 ? Qt::Key_Down : Qt::Key_Up);
    };
    const auto xZoom = [](const CQuilletDoc& doc) { return doc.m_objects[0].m_nXZoom; };
    const auto speed = [](const CQuilletDoc& doc) { return doc.m_paper.m_nSpeed; };
    const auto prints = [](const CQuilletDoc& doc) { return doc.m_paper.m_nCopies; };
    const struct
    {
        const char* way;
        int current; // 0: the text object, -1: the paper
        PropertyKey key;
        std::function<int(const CQuilletDoc&)> field;
        std::function<void(QComboBox*, int)> choose;
    } cases[] = {
        { "X Zoom from the open list", 0, PropertyKey::XZoom, xZoom, fromList },
        { "X Zoom with an arrow key", 0, PropertyKey::XZoom, xZoom, withArrow },
        { "Speed from the open list", -1, PropertyKey::Speed, speed, fromList },
        { "Speed with an arrow key", -1, PropertyKey::Speed, speed, withArrow },
        // A number row with a list of its own: the list's choices apply at once too.
        { "Prints from the open list", -1, PropertyKey::Copies, prints, fromList },
        { "Prints with an arrow key", -1, PropertyKey::Copies, prints, withArrow },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        CMainFrame frame(QuilletSettings {});
        frame.show();
        CPrintContentType text;
        text.m_nKind = KIND_TEXT;
        text.m_strText = QStringLiteral("A");
        text.m_nXZoom = 2;
        frame.Document().AddObject(text);
        frame.Label().SetCurrentObject(c.current);
        PropertyGrid* grid = frame.Properties()->Grid();
        const CQuilletDoc& doc = frame.Document();
        const int before = c.field(doc);
        const int steps = frame.Label().UndoHistory().index();

        ASSERT_TRUE(grid->EditRow(0, RowName(grid, c.key)));
        auto* combo = qobject_cast<QComboBox*>(OpenEditor(grid->Tree()));
        ASSERT_TRUE(combo);
        c.choose(combo, 1);
        const int first = c.field(doc);
        EXPECT_EQ(first, before + 1);
        EXPECT_EQ(OpenEditor(grid->Tree()), combo);
        c.choose(combo, 1);
        EXPECT_EQ(c.field(doc), before + 2);
        EXPECT_EQ(frame.Label().UndoHistory().index(), steps + 2);

        frame.Label().Undo();
        EXPECT_EQ(c.field(doc), first);
        frame.Label().Undo();
        EXPECT_EQ(c.field(doc), before);
        frame.Document().m_bModified = false;
    }

    // A number typed into a box with a list waits for Enter, and Escape drops it, even when it
    // is one of the choices.
    CMainFrame frame(QuilletSettings {});
    frame.show();
    PropertyGrid* grid = frame.Properties()->Grid();
    const QString printsRow = RowName(grid, PropertyKey::Copies);
    for (const Qt::Key key : { Qt::Key_Escape, Qt::Key_Return }) {
        ASSERT_TRUE(grid->EditRow(0, printsRow));
        QWidget* line = KeyTarget(OpenEditor(grid->Tree()));
        ASSERT_TRUE(line);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, "7");
        EXPECT_EQ(frame.Document().m_paper.m_nCopies, 1);
        QTest::keyClick(line, key);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(frame.Document().m_paper.m_nCopies, 7);
    EXPECT_EQ(frame.Label().UndoHistory().index(), 1);
    frame.Document().m_bModified = false;
}

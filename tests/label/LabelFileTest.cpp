/*
 * Holds the label document to its byte format: fixtures are read and written back unchanged, and
 * streams altered at known offsets show what is refused, corrected or converted. Label and
 * template streams carry the same objects, but a template adds the edit fields, so documents are
 * also moved from one form to the other. The tests of Read and Write work in memory; those on disk
 * go through Open and Save in a temporary directory and look at messages and leftover files.
 * Several put an object into the document first, because a refused stream empties it while a file
 * turned away before reading leaves it alone.
 */
#include "label/QuilletDoc.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>

namespace {

// Four bytes of version, 84 of paper record and four of object count. The count thus lies at
// kHeadSize - 4, offset 88, and the first entry starts at 92.
constexpr int kHeadSize = 92; // version, paper record, count
// An entry begins with 17 numbers of four bytes, 68 in all. Tests that alter a stream address them
// as kHeadSize + slot * 4 for the first entry.
constexpr int kEntrySlots = 17 * 4;

// The format is little-endian, whatever machine the test runs on: Int32(11) gives 0B 00 00 00.
QByteArray Int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// What counts is the text after the last dot of the file name itself: .klt alone is enough, while
// a name without a dot, a further extension behind it or a dot in a directory's name gives no
// form.
TEST(LabelFile, FormFollowsTheExtensionIgnoringCase)
{
    const struct
    {
        const char* path;
        std::optional<LabelForm> form;
    } cases[] = {
        { "label.KLB", LabelForm::Label },
        { "label.klb", LabelForm::Label },
        { "/a/b/Weighing 1.klt", LabelForm::Template },
        { "x.KlT", LabelForm::Template },
        { ".klt", LabelForm::Template },
        { "label.txt", std::nullopt },
        { "label.klb.bak", std::nullopt },
        { "labelKLB", std::nullopt },
        { "KLT", std::nullopt },
        { "/dir.klt/label", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormFromPath(QString::fromUtf8(c.path)), c.form) << c.path;
}

// Comparing the written bytes with the stored ones also covers fields that no test names, reserved
// ones included.
TEST(LabelFile, StoredFilesReadAndWriteBackByteForByte)
{
    const struct
    {
        const char* file;
        LabelForm form;
        size_t objects;
    } cases[] = {
        { "label/all_kinds.klt", LabelForm::Template, 10 },
        { "label/all_kinds.klb", LabelForm::Label, 10 },
        { "label/empty.klb", LabelForm::Label, 0 },
    };
    for (const auto& c : cases) {
        const QByteArray stored = ReadFixture(QString::fromLatin1(c.file));
        // Asserted first, so that an empty fixture is reported as such and not as a format error.
        ASSERT_FALSE(stored.isEmpty()) << c.file;
        CQuilletDoc doc;
        ASSERT_EQ(doc.Read(stored, c.form), ReadStatus::Ok) << c.file;
        EXPECT_EQ(doc.m_objects.size(), c.objects) << c.file;
        EXPECT_EQ(doc.Write(c.form), stored) << c.file;
    }
}

TEST(LabelFile, AllNineKindsComeBackWithTheirFieldsAndPictures)
{
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(ReadFixture("label/all_kinds.klt"), LabelForm::Template), ReadStatus::Ok);
    ASSERT_EQ(doc.m_objects.size(), 10u);
    // Kinds count from 1 and the fixture stores them in order, so kind k is found at index k - 1.
    // The tenth object, checked at the end, is an extra one with a long text.
    for (qint32 kind = KIND_TEXT; kind <= KIND_FIXEDQR; ++kind)
        EXPECT_EQ(doc.m_objects[size_t(kind - 1)].m_nKind, kind);

    EXPECT_EQ(doc.m_paper.m_nDensity, 6);
    const CPrintContentType& text = doc.m_objects[0];
    // The doubled backslashes put the eight characters \x00\x01 into the text, not two control
    // bytes.
    EXPECT_EQ(text.m_strText, QString::fromUtf8("净重:\\x00\\x01 kg"));
    EXPECT_EQ(text.m_strFont, u"TSS24.BF2");
    EXPECT_EQ(text.m_bEditable, 1);
    EXPECT_EQ(text.m_strEditName, u"Net weight");
    EXPECT_EQ(text.m_strEditDesc, u"Weight on the pan");
    EXPECT_EQ(text.m_rcBound, (LabelRect { 16, 8, 160, 32 }));
    EXPECT_EQ(text.m_nReserved13, -1);

    const CPrintContentType& picture = doc.m_objects[4];
    EXPECT_EQ(picture.m_nSize, 0);
    EXPECT_EQ(picture.m_strFont, u"/home/shop/logo.bmp");
    EXPECT_TRUE(picture.m_pData.startsWith("BM"));
    // The length of a picture follows its bytes: 62 + 16 = 78 here.
    EXPECT_EQ(picture.DataLen(), 62 + 4 * 4);

    const CPrintContentType& textPicture = doc.m_objects[7];
    EXPECT_EQ(textPicture.m_strText, QString::fromUtf8("Käse € 1,99"));
    // Bytes without a known use must still survive, so the fixture fills them with five different
    // values.
    EXPECT_EQ(textPicture.m_abReserved27, (std::array<char, 5> { 1, 2, 3, 4, 5 }));
    // A text picture is drawn from its text and keeps no bytes in the file, unlike the picture and
    // the fixed QR code around it.
    EXPECT_EQ(textPicture.DataLen(), 0);

    const CPrintContentType& fixedQr = doc.m_objects[8];
    EXPECT_EQ(fixedQr.m_nCodeType, 50);
    EXPECT_TRUE(fixedQr.m_pData.startsWith("BM"));

    EXPECT_EQ(doc.m_objects[9].m_strText.size(), 255);
}

TEST(LabelFile, ANewLabelBeginsWithTheWellKnownHead)
{
    CQuilletDoc doc;
    doc.m_paper.m_nDensity = 6; // as the built-in templates hold it
    // In order: version 1, the 84 bytes of the default paper record with the density set above as
    // 06000000, and an object count of 0. Changing a default of the paper changes these bytes.
    const QByteArray expected = QByteArray::fromHex("01000000"
                                                    "54000000 90010000 F0000000 10000000 00000000"
                                                    "04000000 06000000 01000000 00000000 00000000"
                                                    "B5010000 00000000 00000000 01000000 00000000"
                                                    "01000000 00000000 00000000 00000000 00000000"
                                                    "00000000"
                                                    "00000000");
    EXPECT_EQ(doc.Write(LabelForm::Label), expected);
}

// The two fixtures hold the same ten objects, so writing the template as a label must give the
// label fixture exactly. The way back cannot restore what was dropped, and the template fields
// come out as zero or empty.
TEST(LabelFile, TemplateFieldsAreDroppedInALabelAndEmptyInATemplate)
{
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(ReadFixture("label/all_kinds.klt"), LabelForm::Template), ReadStatus::Ok);
    EXPECT_EQ(doc.Write(LabelForm::Label), ReadFixture("label/all_kinds.klb"));

    CQuilletDoc fromLabel;
    ASSERT_EQ(fromLabel.Read(ReadFixture("label/all_kinds.klb"), LabelForm::Label), ReadStatus::Ok);
    CQuilletDoc reread;
    // The label is written as a template and read again, so the check covers the empty fields as
    // stored and not just as they stand in memory.
    ASSERT_EQ(reread.Read(fromLabel.Write(LabelForm::Template), LabelForm::Template), ReadStatus::Ok);
    ASSERT_EQ(reread.m_objects.size(), 10u);
    for (const CPrintContentType& o : reread.m_objects) {
        EXPECT_EQ(o.m_bEditable, 0);
        EXPECT_TRUE(o.m_strEditName.isEmpty());
        EXPECT_TRUE(o.m_strEditDesc.isEmpty());
        EXPECT_EQ(o.m_abReserved27, (std::array<char, 5> {}));
    }
}

TEST(LabelFile, ReadingClearsSelectionAndWritingZeroesTheDataSlot)
{
    CQuilletDoc doc;
    QByteArray stream = ReadFixture("label/all_kinds.klb");
    // mark the first entry selected and give its data slot an address, as an old writer might
    stream.replace(kHeadSize + 14 * 4, 4, Int32(0x12345678));
    // Slot 14 lies at 92 + 56 = 148 and slot 15 at 152. Both are overwritten in place, so nothing
    // after them moves.
    stream.replace(kHeadSize + 15 * 4, 4, Int32(1));
    ASSERT_EQ(doc.Read(stream, LabelForm::Label), ReadStatus::Ok);
    EXPECT_EQ(doc.m_objects[0].m_bSelected, 0);
    // Equality with the untouched fixture shows that neither the address nor the selection reaches
    // the written file.
    EXPECT_EQ(doc.Write(LabelForm::Label), ReadFixture("label/all_kinds.klb"));
}

// The file holds picture, text picture, picture. Were the one in the middle given a block because
// of the size it claims, the second picture would be read from the wrong place.
TEST(LabelFile, PictureBlocksFollowTheEntriesInOrderAndTextPicturesHaveNone)
{
    const QByteArray stored = ReadFixture("label/two_pictures.klb");
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(stored, LabelForm::Label), ReadStatus::Ok);
    ASSERT_EQ(doc.m_objects.size(), 3u);
    const QByteArray first = doc.m_objects[0].m_pData;
    const QByteArray second = doc.m_objects[2].m_pData;
    ASSERT_TRUE(first.startsWith("BM"));
    ASSERT_TRUE(second.startsWith("BM"));
    EXPECT_NE(first, second);
    // the text picture between them claims 4096 bytes but owns none
    EXPECT_EQ(doc.m_objects[1].DataLen(), 0);
    // The blocks lie back to back at the very end, in the order of their entries.
    EXPECT_TRUE(stored.endsWith(first + second));

    doc.m_objects[1].m_pData = QByteArray(500, '\x55'); // a rendered picture is never stored
    const QByteArray written = doc.Write(LabelForm::Label);
    // Write clears the rendered picture in the document too, not just in its output, so a caller
    // that still wants it has to draw it again.
    EXPECT_TRUE(doc.m_objects[1].m_pData.isEmpty());
    EXPECT_TRUE(written.endsWith(first + second));
    EXPECT_EQ(written.size(), stored.size());

    CQuilletDoc reread;
    ASSERT_EQ(reread.Read(written, LabelForm::Label), ReadStatus::Ok);
    EXPECT_EQ(reread.m_objects[0].m_pData, first);
    EXPECT_EQ(reread.m_objects[2].m_pData, second);
}

TEST(LabelFile, VersionZeroReadsAsOneAndNewerVersionsAreRefused)
{
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(ReadFixture("label/version0.klb"), LabelForm::Label), ReadStatus::Ok);
    // The old version number is raised while reading, and a later save therefore writes 1.
    EXPECT_EQ(doc.m_nVersion, 1);
    EXPECT_EQ(doc.m_objects.size(), 2u);
    EXPECT_TRUE(doc.Write(LabelForm::Label).startsWith(Int32(1)));

    EXPECT_EQ(doc.Read(ReadFixture("label/version2.klb"), LabelForm::Label), ReadStatus::NewerVersion);
    // The document still held the two objects of the earlier read; a refused version removes them.
    EXPECT_TRUE(doc.m_objects.empty());
}

TEST(LabelFile, AStreamThatEndsAnywhereEarlyIsRefusedWhole)
{
    const struct
    {
        const char* file;
        LabelForm form;
    } cases[] = {
        { "label/all_kinds.klt", LabelForm::Template },
        { "label/all_kinds.klb", LabelForm::Label },
        { "label/two_pictures.klb", LabelForm::Label },
        { "label/old_ansi.klb", LabelForm::Label },
    };
    for (const auto& c : cases) {
        const QByteArray stored = ReadFixture(QString::fromLatin1(c.file));
        // Tries each cut from 0 bytes up to one byte short of the whole, so the end falls inside
        // every number, string and picture block once. The complete stream is left out, since it
        // must be accepted.
        for (qsizetype length = 0; length < stored.size(); ++length) {
            CQuilletDoc doc;
            // Gives the document something to lose, so that the empty list below proves it was
            // cleared.
            doc.AddObject(CPrintContentType {});
            ASSERT_EQ(doc.Read(stored.first(length), c.form), ReadStatus::BadFormat)
                << c.file << " cut at " << length;
            ASSERT_TRUE(doc.m_objects.empty());
        }
    }
}

TEST(LabelFile, CountsAndLengthsBeyondTheStreamAreRefusedWithoutAllocating)
{
    const QByteArray stored = ReadFixture("label/all_kinds.klb");
    // 92 + 68 + 16 = 176: the head, the numbers of the first entry and sixteen more bytes stand
    // before its text.
    const qsizetype textString = kHeadSize + kEntrySlots + 16; // the first entry's text
    // Each row overwrites one count or length with more than the stream can hold. With 11 objects
    // for the ten stored, the reader looks for an entry where the picture blocks begin. The 16-bit
    // string row ends in FDFF, little-endian for 65533 characters.
    const struct
    {
        const char* what;
        qsizetype offset;
        QByteArray bytes;
    } cases[] = {
        { "2^31-1 objects", kHeadSize - 4, Int32(0x7FFFFFFF) },
        { "one object more than stored", kHeadSize - 4, Int32(11) },
        { "a 4 GB picture", kHeadSize + 13 * 4, Int32(0x7FFFFFFF) },
        { "a 32-bit string length of 2^32-1", textString, QByteArray::fromHex("FFFEFFFFFFFFFFFFFFFF") },
        { "a 16-bit string length past the end", textString, QByteArray::fromHex("FFFEFFFFFDFF") },
        { "a 32-bit single-byte length", textString, QByteArray::fromHex("FFFFFF00000080") },
    };
    for (const auto& c : cases) {
        QByteArray stream = stored;
        // As many bytes are put in as are taken out, so the rest of the stream keeps its offsets
        // and just the one claim is false.
        stream.replace(c.offset, c.bytes.size(), c.bytes);
        CQuilletDoc doc;
        EXPECT_EQ(doc.Read(stream, LabelForm::Label), ReadStatus::BadFormat) << c.what;
        EXPECT_TRUE(doc.m_objects.empty()) << c.what;
    }
}

// Positions and sizes that no label can hold are brought back to ten label sides as they are
// read; numbers that place or size nothing stay as stored.
TEST(LabelFile, PositionsAndSizesAreKeptWithinTenLabelSides)
{
    // Ten times 16384, the limit applying to either sign.
    constexpr qint32 kMax = 163840;
    // Each row sets exactly one of the three member pointers and leaves the others null. The limit
    // itself is kept, and one step past it is brought back: -163841 reads as -163840. Code type,
    // readable, copies and code page show the numbers that are left alone.
    const struct
    {
        const char* what;
        qint32 CPrintContentType::*slot; // or the paper field, or the rectangle side
        qint32 CPrintPaperType::*field;
        qint32 LabelRect::*side;
        qint32 stored;
        qint32 read;
    } cases[] = {
        { "x", &CPrintContentType::m_nX, nullptr, nullptr, INT_MAX, kMax },
        { "x", &CPrintContentType::m_nX, nullptr, nullptr, INT_MIN, -kMax },
        { "x", &CPrintContentType::m_nX, nullptr, nullptr, kMax, kMax },
        { "x", &CPrintContentType::m_nX, nullptr, nullptr, -kMax - 1, -kMax },
        { "y", &CPrintContentType::m_nY, nullptr, nullptr, kMax + 1, kMax },
        { "width", &CPrintContentType::m_nWidth, nullptr, nullptr, INT_MIN, -kMax },
        { "height", &CPrintContentType::m_nHeight, nullptr, nullptr, INT_MAX, kMax },
        { "module width", &CPrintContentType::m_nFont, nullptr, nullptr, INT_MAX, kMax },
        { "x zoom", &CPrintContentType::m_nXZoom, nullptr, nullptr, INT_MIN, -kMax },
        { "y zoom", &CPrintContentType::m_nYZoom, nullptr, nullptr, INT_MAX, kMax },
        { "turn", &CPrintContentType::m_nRotate, nullptr, nullptr, INT_MIN, -kMax },
        { "code type", &CPrintContentType::m_nCodeType, nullptr, nullptr, INT_MAX, INT_MAX },
        { "readable", &CPrintContentType::m_bReadable, nullptr, nullptr, INT_MIN, INT_MIN },
        { "rectangle", nullptr, nullptr, &LabelRect::left, INT_MIN, -kMax },
        { "rectangle", nullptr, nullptr, &LabelRect::bottom, INT_MAX, kMax },
        { "paper width", nullptr, &CPrintPaperType::m_nWidth, nullptr, INT_MAX, kMax },
        { "paper height", nullptr, &CPrintPaperType::m_nHeight, nullptr, INT_MIN, -kMax },
        { "gap", nullptr, &CPrintPaperType::m_nGap, nullptr, INT_MAX, kMax },
        { "shift", nullptr, &CPrintPaperType::m_nShift, nullptr, INT_MIN, -kMax },
        { "copies", nullptr, &CPrintPaperType::m_nCopies, nullptr, INT_MAX, INT_MAX },
        { "code page", nullptr, &CPrintPaperType::m_nCodePage, nullptr, INT_MIN, INT_MIN },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc;
        // Object and paper start from their defaults in each row, so one extreme value is tested
        // at a time.
        CPrintContentType object;
        if (c.slot)
            object.*c.slot = c.stored;
        if (c.side)
            object.m_rcBound.*c.side = c.stored;
        if (c.field)
            doc.m_paper.*c.field = c.stored;
        doc.AddObject(object);
        // The value takes the way through a stream because the limit is applied by Read, not when
        // a member is set.
        const QByteArray stored = doc.Write(LabelForm::Label);

        CQuilletDoc read;
        ASSERT_EQ(read.Read(stored, LabelForm::Label), ReadStatus::Ok) << c.what;
        const CPrintContentType& o = read.m_objects.at(0);
        // Picks the member that this row set, in the same order of slot, rectangle side and paper
        // field.
        const qint32 value = c.slot ? o.*c.slot : c.side ? o.m_rcBound.*c.side : read.m_paper.*c.field;
        EXPECT_EQ(value, c.read) << c.what << " stored as " << c.stored;
    }

    // the fixture with every kind at both ends of the range
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(ReadFixture("label/extreme_values.klb"), LabelForm::Label), ReadStatus::Ok);
    ASSERT_EQ(doc.m_objects.size(), 22u);
    for (const CPrintContentType& o : doc.m_objects) {
        // Taking the absolute value lets one check serve objects at the lower and at the upper
        // end.
        for (const qint32 v :
            { o.m_nX, o.m_nY, o.m_nWidth, o.m_nHeight, o.m_nFont, o.m_nXZoom, o.m_nYZoom, o.m_nRotate })
            EXPECT_EQ(std::abs(v), kMax) << KindName(o.m_nKind).toStdString();
        EXPECT_EQ(o.m_rcBound, (LabelRect { -kMax, -kMax, kMax, kMax }));
    }
    EXPECT_EQ(doc.m_paper.m_nGap, kMax);
    EXPECT_EQ(doc.m_paper.m_nShift, -kMax);
}

TEST(LabelFile, ANegativeObjectCountReadsAsNoObjects)
{
    QByteArray stream = ReadFixture("label/empty.klb");
    // The fixture has no entries, so once the count is taken as none, the stream ends where the
    // reader expects it.
    stream.replace(kHeadSize - 4, 4, Int32(-5));
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(stream, LabelForm::Label), ReadStatus::Ok);
    EXPECT_TRUE(doc.m_objects.empty());
}

TEST(LabelFile, OldSingleByteStringsAreConvertedFromTheAnsiCodePage)
{
    CQuilletDoc doc;
    // The strings carry no encoding of their own, so the caller passes the code page. In 1252 the
    // ä and the € are one byte each; another page would give other characters.
    ASSERT_EQ(doc.Read(ReadFixture("label/old_ansi.klb"), LabelForm::Label, 1252), ReadStatus::Ok);
    ASSERT_EQ(doc.m_objects.size(), 1u);
    EXPECT_EQ(doc.m_objects[0].m_nSize, 92);
    EXPECT_EQ(doc.m_objects[0].m_strText, QString::fromUtf8("Käse 1€"));
    EXPECT_EQ(doc.m_objects[0].m_strFont, u"TSS24.BF2");
    EXPECT_EQ(doc.m_paper.m_nReserved14, 0);
}

// Each test gets a directory of its own, removed with the fixture. Files() lists hidden files too,
// so a temporary file left by a save shows up, but it does not list folders.
class LabelFileOnDisk : public testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

TEST_F(LabelFileOnDisk, SaveAndOpenGoThroughTheExtension)
{
    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klt")).ok);
    // Open and Save both set m_bTemplate from the extension, so it changes below as the document
    // is saved under .KLB and then under .klt.
    EXPECT_EQ(doc.m_bTemplate, 1);
    // Set by hand, because opening alone gives no change for Save to clear.
    doc.m_bModified = true;

    ASSERT_TRUE(doc.Save(Path("copy.KLB")).ok);
    EXPECT_EQ(doc.m_bTemplate, 0);
    EXPECT_FALSE(doc.m_bModified);
    EXPECT_EQ(ReadBytes(Path("copy.KLB")), ReadFixture("label/all_kinds.klb"));

    ASSERT_TRUE(doc.Save(Path("copy.klt")).ok);
    EXPECT_EQ(doc.m_bTemplate, 1);
    CQuilletDoc reopened;
    ASSERT_TRUE(reopened.Open(Path("copy.klt")).ok);
    EXPECT_EQ(reopened.m_bTemplate, 1);
    EXPECT_EQ(reopened.m_objects.size(), 10u);
    EXPECT_EQ(Files(), (QStringList { "copy.KLB", "copy.klt" })); // no temporary file left
}

// The extension is judged before the disk is touched: the save does not overwrite the file, and
// the open does not clear the document.
TEST_F(LabelFileOnDisk, AnUnknownExtensionReadsAndWritesNothing)
{
    ASSERT_TRUE(WriteBytes(Path("label.txt"), "keep me"));
    CQuilletDoc doc;
    doc.AddObject(CPrintContentType {});

    const Result saved = doc.Save(Path("label.txt"));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, u"Unknow file format!!!");
    EXPECT_EQ(ReadBytes(Path("label.txt")), "keep me");

    const Result opened = doc.Open(Path("label.txt"));
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.message, u"Unknow file format!!!");
    EXPECT_EQ(doc.m_objects.size(), 1u); // the objects in memory stay
}

TEST_F(LabelFileOnDisk, ANewerVersionLeavesNoObjectsAndNoFileBehindTheDocument)
{
    CQuilletDoc doc;
    doc.AddObject(CPrintContentType {});
    const Result result = doc.Open(FixturePath("label/version2.klb"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Unknow format!!!");
    // Unlike an unknown extension, a newer version is noticed while reading, when the earlier
    // objects are already gone.
    EXPECT_TRUE(doc.m_objects.empty());
}

TEST_F(LabelFileOnDisk, ADamagedFileGivesANewLabel)
{
    const QByteArray stored = ReadFixture("label/all_kinds.klt");
    // Half of a valid file has a good head, so the failure comes while the entries or pictures are
    // read.
    ASSERT_TRUE(WriteBytes(Path("cut.klt"), stored.first(stored.size() / 2)));
    CQuilletDoc doc;
    // A width set here and found at its default afterwards shows that the paper is reset together
    // with the objects.
    doc.m_paper.m_nWidth = 800;
    doc.AddObject(CPrintContentType {});

    const Result result = doc.Open(Path("cut.klt"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Unexpected file format.");
    EXPECT_TRUE(doc.m_objects.empty());
    EXPECT_EQ(doc.m_paper, CPrintPaperType {});
}

TEST_F(LabelFileOnDisk, AFailedSaveLeavesTheTargetAsItWas)
{
    CQuilletDoc doc;
    doc.AddObject(CPrintContentType {});

    const Result missingDir = doc.Save(Path("no/such/dir/label.klb"));
    EXPECT_FALSE(missingDir.ok);
    EXPECT_FALSE(missingDir.message.isEmpty());

    // A folder under the label's own name passes the extension check, so the save fails when it
    // comes to put the file in place.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.klb"));
    const Result onDirectory = doc.Save(Path("folder.klb"));
    EXPECT_FALSE(onDirectory.ok);
    EXPECT_TRUE(QFileInfo(Path("folder.klb")).isDir());
    // The folder is not listed, so an empty list means that neither failed save left a temporary
    // file behind.
    EXPECT_TRUE(Files().isEmpty());
}

// A FIFO, a device or a directory behind a label's name, directly or through a symbolic link,
// is refused before it is read. (quillet-cli's tests add a link to /dev/zero, which would read
// without end.)
TEST_F(LabelFileOnDisk, OnlyRegularFilesAreOpened)
{
    const QString label = FixturePath("label/all_kinds.klb");
    ASSERT_EQ(::mkfifo(Path("pipe.klb").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("pipe.klb"), Path("to-pipe.klt")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("null.klb")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.klb"));
    // The one link that must open: what counts is the file at the end of the link, not the link
    // itself.
    ASSERT_TRUE(QFile::link(label, Path("to-label.klb")));

    const struct
    {
        const char* name;
        bool ok;
    } cases[] = {
        { "pipe.klb", false },
        { "to-pipe.klt", false },
        { "null.klb", false },
        { "folder.klb", false },
        { "to-label.klb", true },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc;
        doc.AddObject(CPrintContentType {});
        const QString path = Path(c.name);
        // Opening a FIFO for reading waits until someone writes to it, so the open runs on a
        // thread of its own and the test can give up on it. doc is shared by reference and must
        // outlive that thread.
        auto opening = std::async(std::launch::async, [&doc, path] { return doc.Open(path); });
        if (opening.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            // Still waiting for a writer: give it one that closes at once, then fail.
            const int writer = ::open(Path("pipe.klb").toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            // The thread still uses doc, which ends with this round of the loop.
            opening.wait();
            ADD_FAILURE() << c.name << " blocked the open";
            continue;
        }
        const Result result = opening.get();
        EXPECT_EQ(result.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(doc.m_objects.size(), 10u) << c.name;
        } else {
            EXPECT_EQ(result.message, u"Not a regular file") << c.name;
            // The refusal comes before reading, so the object added above is still there.
            EXPECT_EQ(doc.m_objects.size(), 1u) << c.name;
        }
    }
}

TEST_F(LabelFileOnDisk, AMissingFileIsReportedAndChangesNothing)
{
    CQuilletDoc doc;
    doc.AddObject(CPrintContentType {});
    const Result result = doc.Open(Path("missing.klb"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    // As with a file that is not regular, nothing was read and so nothing is cleared.
    EXPECT_EQ(doc.m_objects.size(), 1u);
}

} // namespace

// A file system that takes only part of the bytes (here a file size limit, as a full disk would):
// the save says so, and the label saved before stays whole. The bytes are few enough to wait in
// the file's buffer until it is closed, where a failed write is easily lost.
TEST(LabelFile, ASaveTheFileSystemCutsShortFailsAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.klb"));
    CQuilletDoc doc;
    ASSERT_TRUE(doc.Save(path).ok);
    const QByteArray earlier = ReadBytes(path);
    // Twenty texts bring the label above the 2048 bytes allowed below, while the first save,
    // without objects, takes 92.
    for (int i = 0; i < 20; ++i) {
        CPrintContentType text;
        text.m_strText = QStringLiteral("A text long enough to take some room %1").arg(i);
        doc.AddObject(text);
    }
    // Both bounds matter: above 2048 the limit really cuts the file, and below 16384 the bytes
    // stay in the buffer, so the failure appears when they are flushed and not at the first write.
    ASSERT_LT(doc.Write(LabelForm::Label).size(), 16384); // below the file's buffer
    ASSERT_GT(doc.Write(LabelForm::Label).size(), 2048);

    // Declared outside the block so that the limit is lifted before the result and the files are
    // examined.
    Result saved;
    {
        const FileSizeLimit limit(2048);
        // Without a working limit the save would succeed and the test would say nothing about a
        // full disk.
        ASSERT_TRUE(limit.Active());
        saved = doc.Save(path);
    }

    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.message.isEmpty());
    EXPECT_EQ(ReadBytes(path), earlier);
    // The partly written bytes must not remain under another name either, hidden files included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "label.klb" });
}

// Whole printer programs, compared character for character.

#include "printer/LabelCompiler.h"
#include "preview/BarcodeEncoder.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printer/PrinterModels.h"
#include "support/TestFiles.h"
#include "variables/Catalogue.h"
#include "variables/CodePage.h"
#include "variables/Locale.h"

#include <gtest/gtest.h>

namespace {

// A program written one command a line; the line ends become CR LF.
QString Lines(const char* text)
{
    return QString::fromUtf8(text).replace(u'\n', QStringLiteral("\r\n"));
}

CPrintContentType Object(qint32 kind, int x, int y, int w = 0, int h = 0)
{
    CPrintContentType o;
    o.m_nKind = kind;
    o.m_nX = x;
    o.m_nY = y;
    o.m_nWidth = w;
    o.m_nHeight = h;
    return o;
}

CPrintContentType Text(const char* text, int x, int y, int font, int xZoom = 1, int yZoom = 1, int rotate = 0)
{
    CPrintContentType o = Object(KIND_TEXT, x, y);
    o.m_strText = QString::fromUtf8(text);
    o.m_nFont = font;
    o.m_nXZoom = xZoom;
    o.m_nYZoom = yZoom;
    o.m_nRotate = rotate;
    return o;
}

CPrintContentType Barcode(
    int type, const char* text, int x, int y, int module = 2, int height = 80, bool readable = true)
{
    CPrintContentType o = Object(KIND_BARCODE, x, y, 0, height);
    o.m_nCodeType = type;
    o.m_strText = QString::fromUtf8(text);
    o.m_nFont = module;
    o.m_nXZoom = 1;
    o.m_bReadable = readable ? 1 : 0;
    return o;
}

CPrintContentType Box(int x, int y, int w, int h, int thickness)
{
    CPrintContentType o = Object(KIND_BOX, x, y, w, h);
    o.m_nFont = thickness;
    return o;
}

CPrintContentType Picture(const char* name, int x, int y)
{
    CPrintContentType o = Object(KIND_PICTURE, x, y);
    o.m_strText = QString::fromLatin1(name);
    return o;
}

struct Label
{
    int model = 0;
    std::vector<CPrintContentType> objects;
    void (*adjust)(CPrintPaperType&) = nullptr;
};

QString Compile(const Label& label, int labelNumber = 0, int codePage = 65001)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = label.model;
    if (label.adjust)
        label.adjust(doc.m_paper);
    doc.m_objects = label.objects;
    return CompileLabel(doc, labelNumber, codePage).program;
}

class LabelCompiler : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallFontSubstitutions();
        Locale::SetCurrent(Locale::kEnglishUS);
        SelectCatalogueLanguage(Locale::kEnglishUS);
    }
};

const char* const kTsplHead
    = "SIZE 50 mm,30 mm\nGAP  2 mm, 0 mm\nSPEED 4\nDENSITY 8\nDIRECTION 1\nSHIFT 0\nCODEPAGE 437\n";

TEST_F(LabelCompiler, TsplPrograms)
{
    const struct
    {
        const char* what;
        Label label;
        QString program;
    } cases[] = {
        { "a new label with one text", { 0, { Text("TEXT", 10, 20, 3) } },
            Lines(kTsplHead) + Lines("CLS\nTEXT 10,20,\"3\",0,1,1,\"TEXT\"\nPRINT 1\n\\x00\\xFF") },
        { "no objects", { 0, {} }, Lines(kTsplHead) + Lines("CLS\nPRINT 1\n\\x00\\xFF") },
        { "300 DPI",
            { 0, {},
                [](CPrintPaperType& p) {
                    p.m_nFlags = 1;
                    p.m_nWidth = 600;
                    p.m_nHeight = 360;
                    p.m_nCopies = 3;
                } },
            Lines(kTsplHead) + Lines("CLS\nPRINT 3\n\\x00\\xFF") },
        { "black-line paper",
            { 0, {},
                [](CPrintPaperType& p) {
                    p.m_nFlags = 2;
                    p.m_nGap = 24;
                } },
            Lines("SIZE 50 mm,30 mm\nBLINE  3 mm, 0 mm\nSPEED 4\nDENSITY 8\nDIRECTION 1\nSHIFT 0\nCODEPAGE "
                  "437\nCLS\nPRINT 1\n\\x00\\xFF") },
        { "madd mark", { 0, {}, [](CPrintPaperType& p) { p.m_bMaddMark = 1; } },
            Lines(kTsplHead) + Lines("\\x00\\x78CLS\nPRINT 1\n\\x00\\x79\\x00\\xFF") },
        { "every plain kind, variables as stored",
            { 0,
                { Text("\\x00\\x05kg", 1, 2, 203, 2, 3, 1), Object(KIND_BAR, 0, 100, 400, 4),
                    Barcode(BARCODE_EAN13, "2\\x00\\x5E\\x00\\x49", 20, 120), Box(300, 10, 80, 60, 4),
                    Picture("PIC001", 5, 6), Object(KIND_ERASER, 10, 60, 40, 16),
                    Object(KIND_REVERSE, 60, 60, 40, 16), Barcode(BARCODE_25, "1234", 7, 8, 3, 50, false),
                    Barcode(BARCODE_25C, "1234", 7, 8) } },
            Lines(kTsplHead)
                + Lines("CLS\n"
                        "TEXT 1,2,\"TSS24.BF2\",90,2,3,\"\\x00\\x05kg\"\n"
                        "BAR 0,100,400,4\n"
                        "BARCODE 20,120,\"EAN13\",80,1,0,2,4,\"2\\x00\\x5E\\x00\\x49\"\n"
                        "BOX 300,10,380,70,4\n"
                        "PUTBMP 5,6,\"PIC001\"\n"
                        "ERASE 10,60,40,16\n"
                        "REVERSE 60,60,40,16\n"
                        "BARCODE 7,8,\"2\",50,0,0,3,6,\"1234\"\n"
                        "BARCODE 7,8,\"2C\",80,1,0,2,4,\"1234\"\n"
                        "PRINT 1\n\\x00\\xFF") },
        { "QR code, model 0", { 0, { Barcode(kCodeTypeQr, "AB12", 5, 6, 3) } },
            Lines(kTsplHead)
                + Lines("CLS\nBARCODE 5,6,\"QRCode\",80,1,0,3,6,\"AB12\"\nPRINT 1\n\\x00\\xFF") },
        { "QR code, model 1", { 1, { Barcode(kCodeTypeQr, "AB12", 5, 6, 3) } },
            Lines(kTsplHead) + Lines("CLS\nQRCODE 5,6,M,3,A,0,\"AB12\"\nPRINT 1\n\\x00\\xFF") },
        // manual mode: the data starts with its mode, bytes of a given length
        { "QR code, model 4", { 4, { Barcode(kCodeTypeQr, "AB12", 5, 6, 3) } },
            Lines(kTsplHead) + Lines("CLS\nQRCODE 5,6,M,3,M,0,1,2,\"B0004AB12\"\nPRINT 1\n\\x00\\xFF") },
        { "QR code with a variable, model 5", { 5, { Barcode(kCodeTypeQr, "A\\x00\\x04", 5, 6, 3) } },
            Lines(kTsplHead) + Lines("CLS\nQRCODE 5,6,M,3,M,0,1,2,\"A\\x00\\x04\"\nPRINT 1\n\\x00\\xFF") },
        { "pictures, model 5", { 5, { Picture("LOGO", 1, 2) } },
            Lines(kTsplHead) + Lines("CLS\nPUTPCX 1,2,\"LOGO\"\nPRINT 1\n\\x00\\xFF") },
        { "pictures, model 1", { 1, { Picture("LOGO", 1, 2) } },
            Lines(kTsplHead) + Lines("CLS\nPUTBMP 1,2,\"LOGO\"\nPRINT 1\n\\x00\\xFF") },
        { "a font the model lacks", { 1, { Text("a", 0, 0, 203), Text("b", 0, 0, 99) } },
            Lines(kTsplHead)
                + Lines("CLS\nTEXT 0,0,\"TSS24.BF2\",0,1,1,\"a\"\nTEXT 0,0,\"1\",0,1,1,\"b\"\nPRINT "
                        "1\n\\x00\\xFF") },
        { "unknown kind", { 0, { Object(42, 1, 1, 1, 1) } },
            Lines(kTsplHead) + Lines("CLS\nPRINT 1\n\\x00\\xFF") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compile(c.label), c.program) << c.what;
}

TEST_F(LabelCompiler, EplPrograms)
{
    const struct
    {
        const char* what;
        Label label;
        QString program;
    } cases[] = {
        { "a new label", { 2, {} }, Lines("JF\nq400\nQ240,16\nZB\nN\nP1\n\\x00\\xFF") },
        { "direction 0", { 3, {}, [](CPrintPaperType& p) { p.m_nDirection = 0; } },
            Lines("JF\nq400\nQ240,16\nZT\nN\nP1\n\\x00\\xFF") },
        { "300 DPI and madd",
            { 2, {},
                [](CPrintPaperType& p) {
                    p.m_nFlags = 1;
                    p.m_nWidth = 600;
                    p.m_nHeight = 360;
                    p.m_bMaddMark = 1;
                    p.m_nCopies = 2;
                } },
            Lines("JF\nq600\nQ360,16\nZB\n\\x00\\x78N\nP2\n\\x00\\x79\\x00\\xFF") },
        { "every kind, model 3",
            { 3,
                { Text("TEXT", 10, 20, 4, 2, 1, 1), Object(KIND_BAR, 0, 100, 400, 4),
                    Barcode(BARCODE_25C, "1234", 1, 2), Barcode(BARCODE_25C, "1234", 1, 2, 2, 80, false),
                    Barcode(BARCODE_128M, "!105123", 1, 2), Barcode(BARCODE_128, "AB", 1, 2, 3, 60, false),
                    Barcode(kCodeTypeQr, "AB12", 5, 6, 4), Box(300, 10, 80, 60, 4), Picture("PIC001", 5, 6),
                    Object(KIND_ERASER, 10, 60, 40, 16), Object(KIND_REVERSE, 60, 60, 40, 16) } },
            Lines("JF\nq400\nQ240,16\nZB\nN\n"
                  "A10,20,1,4,2,1,N,\"TEXT\"\n"
                  "LO0,100,400,4\n"
                  "B1,2,0,2D,2,4,80,B,\"1234\"\n"
                  "B1,2,0,2C,2,4,80,N,\"1234\"\n"
                  "B1,2,0,1,2,4,80,B,\"!105123\"\n"
                  "B1,2,0,1,3,6,60,N,\"AB\"\n"
                  "b5,6,Q,m2,s4,eM,iA,\"AB12\"\n"
                  "X300,10,4,380,70\n"
                  "GG5,6,\"PIC001\"\n"
                  "LW10,60,40,16\n"
                  "LE60,60,40,16\n"
                  "P1\n\\x00\\xFF") },
        { "128 and 128M on model 2",
            { 2, { Barcode(BARCODE_128M, "x", 1, 2), Barcode(BARCODE_128, "x", 1, 2) } },
            Lines("JF\nq400\nQ240,16\nZB\nN\nB1,2,0,1,2,4,80,B,\"x\"\nB1,2,0,1,2,4,80,B,"
                  "\"x\"\nP1\n\\x00\\xFF") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compile(c.label), c.program) << c.what;
}

const char* const kGodexHead = "^Q30,2\n^W50\n^H8\n^P1\n^R0\n^S4\n^L\n~R50\n";

TEST_F(LabelCompiler, GodexPrograms)
{
    CPrintContentType qr = Barcode(kCodeTypeQr, "\\x00\\x5F", 5, 6, 4);
    qr.m_nXZoom = 3;
    const struct
    {
        const char* what;
        Label label;
        QString program;
    } cases[] = {
        { "a new label", { 7, {} }, Lines(kGodexHead) + Lines("E\n\\x00\\xFF") },
        { "direction 0 and madd",
            { 7, {},
                [](CPrintPaperType& p) {
                    p.m_nDirection = 0;
                    p.m_bMaddMark = 1;
                } },
            Lines("^Q30,2\n^W50\n^H8\n^P1\n^R0\n^S4\n\\x00\\x78^L\n~R58\nE\n\\x00\\x79\\x00\\xFF") },
        { "texts: T counts in quarters, spacing from the font",
            { 7,
                { Text("a", 1, 2, 210, 2, 3), Text("b", 1, 2, 1, 2, 3), Text("c", 1, 2, 5, 1, 1, 2),
                    Text("d", 1, 2, 201) } },
            Lines(kGodexHead)
                + Lines("AT,1,2,8,12,0,0,a\nAA,1,2,2,3,1,0,b\nAE,1,2,1,1,2,2,c\nAZ,1,2,1,1,0,0,"
                        "d\nE\n\\x00\\xFF") },
        { "every other kind; no eraser",
            { 7,
                { Object(KIND_BAR, 0, 100, 400, 4), Barcode(BARCODE_EAN8, "1234567", 20, 30), qr,
                    Object(KIND_ERASER, 10, 60, 40, 16), Box(300, 10, 80, 60, 4), Picture("PIC001", 5, 6),
                    Object(KIND_REVERSE, 60, 60, 40, 16), Barcode(BARCODE_39C, "AB", 1, 1, 1, 10, false) } },
            Lines(kGodexHead)
                + Lines("Lo0,100,400,104\n"
                        "BB,20,30,2,4,80,0,3,1234567\n"
                        "W5,6,5,2,H,8,4,8,0\n\\x00\\x5F\n"
                        "R300,10,380,70,4\n"
                        "Y5,6,PIC001\n"
                        "Le60,60,100,76\n"
                        "BA2,1,1,1,2,10,0,0,AB\n"
                        "E\n\\x00\\xFF") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compile(c.label), c.program) << c.what;
}

TEST_F(LabelCompiler, GodexQrLengthFollowsTheCodePage)
{
    const Label label { 7, { Barcode(kCodeTypeQr, "净重", 0, 0, 4) } };
    EXPECT_TRUE(Compile(label, 0, 936).contains(u"W0,0,5,2,M,8,4,4,0\r\n"));
    EXPECT_TRUE(Compile(label, 0, 65001).contains(u"W0,0,5,2,M,8,4,6,0\r\n"));
}

TEST_F(LabelCompiler, ZplPrograms)
{
    const struct
    {
        const char* what;
        Label label;
        QString program;
    } cases[] = {
        { "one box", { 20, { Box(10, 10, 100, 50, 3) } }, "^XA^CI28^FO10,10^GB100,50,3^FS^PQ1^XZ\\x00\\xFF" },
        { "madd",
            { 20, {},
                [](CPrintPaperType& p) {
                    p.m_bMaddMark = 1;
                    p.m_nCopies = 4;
                } },
            "\\x00\\x78^XA^CI28^PQ4^XZ\\x00\\x79\\x00\\xFF" },
        { "texts in font D, sized in dots", { 20, { Text("Net \\x00\\x05", 5, 6, 3, 1, 2, 1) } },
            "^XA^CI28^FO5,6^ADR,36,10^FDNet \\x00\\x05^FS^PQ1^XZ\\x00\\xFF" },
        { "bars are boxes filled by their border", { 20, { Object(KIND_BAR, 1, 2, 300, 4) } },
            "^XA^CI28^FO1,2^GB300,4,4^FS^PQ1^XZ\\x00\\xFF" },
        { "upright bars too", { 20, { Object(KIND_BAR, 1, 2, 4, 300) } },
            "^XA^CI28^FO1,2^GB4,300,4^FS^PQ1^XZ\\x00\\xFF" },
        { "pictures", { 20, { Picture("LOGO", 3, 4) } },
            "^XA^CI28^FO3,4^XGR:LOGO.GRF,1,1^FS^PQ1^XZ\\x00\\xFF" },
        { "erasers are white filled boxes, reverse areas filled boxes reversed",
            { 20,
                { Object(KIND_ERASER, 1, 2, 5, 7), Object(KIND_REVERSE, 10, 20, 40, 16),
                    Object(KIND_REVERSE, 50, 5, -20, 8), Object(KIND_ERASER, -4, 3, 10, 2),
                    Object(KIND_REVERSE, 1, 1, 0, 5) } },
            "^XA^CI28^FO1,2^GB5,7,5,W^FS^FO10,20^GB40,16,16^FR^FS^FO30,5^GB20,8,8^FR^FS"
            "^FO0,3^GB6,2,2,W^FS^PQ1^XZ\\x00\\xFF" },
        { "texts in the ZPL font they name",
            { 20,
                { Text("A", 1, 2, 401, 2, 3), Text("B", 1, 2, 407), Text("C", 1, 2, 400, 1, 2),
                    Text("D", 1, 2, 404) } },
            "^XA^CI28^FO1,2^AAN,27,10^FDA^FS^FO1,2^AGN,60,40^FDB^FS^FO1,2^A0N,30,12^FDC^FS"
            "^FO1,2^ADN,18,10^FDD^FS^PQ1^XZ\\x00\\xFF" },
        { "barcodes, each in its own command, wide bars twice the narrow, Code 128 in mode A",
            { 20,
                { Barcode(BARCODE_128, "A1", 1, 2), Barcode(BARCODE_128M, "A1", 1, 2, 3, 60, false),
                    Barcode(BARCODE_39, "A1", 1, 2), Barcode(BARCODE_EAN13, "123456789012", 1, 2),
                    Barcode(BARCODE_EAN8, "1234567", 1, 2), Barcode(BARCODE_UPCA, "12345678901", 1, 2),
                    Barcode(BARCODE_UPCE, "123456", 1, 2), Barcode(BARCODE_25, "1234", 1, 2),
                    Barcode(BARCODE_25C, "1234", 1, 2), Barcode(kCodeTypeQr, "AB", 1, 2, 4) } },
            "^XA^CI28"
            "^BY2,2.0^FO1,2^BCN,80,Y,N,N,A^FDA1^FS"
            "^BY3,2.0^FO1,2^BCN,60,N,N,N,A^FDA1^FS"
            "^BY2,2.0^FO1,2^B3N,N,80,Y^FDA1^FS"
            "^BY2,2.0^FO1,2^BEN,80,Y,N^FD123456789012^FS"
            "^BY2,2.0^FO1,2^B8N,80,Y,N^FD1234567^FS"
            "^BY2,2.0^FO1,2^BUN,80,Y,N,Y^FD12345678901^FS"
            "^BY2,2.0^FO1,2^B9N,80,Y,N,Y^FD123456^FS"
            "^BY2,2.0^FO1,2^B2N,80,Y,N,N^FD1234^FS"
            "^BY2,2.0^FO1,2^B2N,80,Y,N,Y^FD1234^FS"
            "^FO1,2^BQN,2,4^FDMA,AB^FS"
            "^PQ1^XZ\\x00\\xFF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compile(c.label), c.program) << c.what;
}

CPrintContentType LaidOut(CPrintContentType o, LabelRect bound)
{
    o.m_rcBound = bound;
    return o;
}

TEST_F(LabelCompiler, ZplPlacesTurnedFieldsByTheCornerTheyPrintFrom)
{
    // The layout turned the text about its anchor (200, 50): a quarter turn puts the field below
    // and left of it, its top left corner at (182, 50).
    const CPrintContentType text = LaidOut(Text("AB", 200, 50, 0, 1, 1, 1), { 182, 50, 200, 74 });
    const CPrintContentType barcode
        = LaidOut(Barcode(BARCODE_128, "12", 300, 40, 2, 80), { 300, 40, 380, 150 });
    CPrintContentType turnedBarcode = Barcode(BARCODE_39, "12", 300, 100, 2, 80);
    turnedBarcode.m_nRotate = 2;
    turnedBarcode.m_rcBound = { 150, 11, 300, 100 };
    const CPrintContentType notLaidOut = Text("AB", 20, 30, 0, 1, 1, 3);
    // A field turned past the label's top or left edge starts at the edge: printers take no
    // negative origin.
    const CPrintContentType pastTheEdge = LaidOut(Text("AB", 10, 5, 0, 1, 1, 1), { -8, 5, 10, 29 });
    const CPrintContentType pastTheTop = LaidOut(Text("AB", 30, 5, 0, 1, 1, 2), { 10, -19, 30, 5 });
    EXPECT_EQ(Compile({ 20, { text, barcode, turnedBarcode, notLaidOut, pastTheEdge, pastTheTop } }),
        "^XA^CI28"
        "^FO182,50^ADR,18,10^FDAB^FS"
        "^BY2,2.0^FO300,40^BCN,80,Y,N,N,A^FD12^FS"
        "^BY2,2.0^FO150,11^B3I,N,80,Y^FD12^FS"
        "^FO20,30^ADB,18,10^FDAB^FS"
        "^FO0,5^ADR,18,10^FDAB^FS"
        "^FO10,0^ADI,18,10^FDAB^FS"
        "^PQ1^XZ\\x00\\xFF");
}

TEST_F(LabelCompiler, MinyouPrograms)
{
    const QString start
        = "\\x1A\\x40\\x1A\\x5B\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x90\\x01\\xF0\\x00\\x00\\x01";
    const QString end = "\\x1A\\x5D\\x00\\x00\\x1A\\x4F\\x01\\x01\\x00\\xFF";
    CPrintContentType qr = Barcode(kCodeTypeQr, "AB", 10, 20, 4);
    qr.m_nXZoom = 2;
    CPrintContentType eraser = Object(KIND_ERASER, 1, 2, 3, 4);
    eraser.m_nFont = 2;
    const struct
    {
        const char* what;
        Label label;
        QString program;
    } cases[] = {
        { "a new label", { 6, {} }, start + end },
        { "madd",
            { 6, {},
                [](CPrintPaperType& p) {
                    p.m_bMaddMark = 1;
                    p.m_nCopies = 300;
                } },
            "\\x00\\x78" + start + "\\x1A\\x5D\\x00\\x00\\x1A\\x4F\\x01\\x2C\\x00\\x79\\x00\\xFF" },
        { "text", { 6, { Text("AB\\x00\\x05", 10, 300, 2, 1, 2) } },
            start
                + "\\x1A\\x54\\x01\\x0A\\x00\\x00\\x2C\\x01\\x18\\x00\\x00\\x00\\x00\\x21AB\\x00\\x05\\x00\\x"
                  "00"
                + end },
        { "bar", { 6, { Object(KIND_BAR, 0, 0, 100, 4) } },
            start
                + "\\x1A\\x5C\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x64\\x00\\x00\\x00\\x00\\x00\\x00"
                  "\\x04\\x00\\x00\\x01"
                + end },
        { "box", { 6, { Box(1, 2, 3, 4, 5) } },
            start
                + "\\x1A\\x26\\x01\\x01\\x00\\x00\\x02\\x00\\x00\\x04\\x00\\x00\\x06\\x00\\x00\\x05\\x00\\x00"
                  "\\x01"
                + end },
        { "eraser carries its thickness", { 6, { eraser } },
            start
                + "\\x1A\\x2A\\x01\\x01\\x00\\x00\\x02\\x00\\x00\\x04\\x00\\x00\\x06\\x00\\x00\\x02\\x00\\x00"
                  "\\x00\\x00"
                + end },
        { "QR code", { 6, { qr } },
            start
                + "\\x1A\\x31\\x00\\x00\\x00\\x00\\x03\\x0A\\x00\\x00\\x14\\x00\\x00\\x04\\x00\\x00AB\\x00\\x"
                  "00"
                + end },
        { "linear barcode", { 6, { Barcode(BARCODE_EAN13, "123456789012", 300, 2, 2, 80) } },
            start
                + "\\x1A\\x30\\x00\\x00\\x2C\\x01\\x02\\x00\\x00\\x02\\x50\\x02\\x00\\x00123456789012\\x00\\x"
                  "00"
                + end },
        { "large one-byte fields keep their low byte", { 6, { Text("x", 0, 0, 40, 1, 1) } },
            start
                + "\\x1A\\x54\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x48\\x00\\x00\\x00\\x00\\x11x\\x0"
                  "0\\x00"
                + end },
        { "no pictures, reverse areas, text pictures or fixed QR codes",
            { 6,
                { Picture("P", 1, 1), Object(KIND_REVERSE, 1, 1, 2, 2), Object(KIND_TEXTPIC, 1, 1),
                    Object(KIND_FIXEDQR, 1, 1) } },
            start + end },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compile(c.label), c.program) << c.what;
}

TEST_F(LabelCompiler, OtherModelsGiveAnEmptyProgram)
{
    for (int model : { -1, 8, 19, 21 })
        EXPECT_TRUE(Compile({ model, { Text("a", 0, 0, 3) } }).isEmpty()) << model;
}

QString CompileForUserLabel(const Label& label, int labelNumber = 0)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = label.model;
    if (label.adjust)
        label.adjust(doc.m_paper);
    doc.m_objects = label.objects;
    return CompileUserLabel(doc, labelNumber, 65001).program;
}

// The user-label program's compile: its own size line in TSPL, the editor's programs otherwise.
TEST_F(LabelCompiler, UserLabelPrograms)
{
    const char* const tail = "GAP  2 mm, 0 mm\nSPEED 4\nDENSITY 8\nDIRECTION 1\nSHIFT 0\nCODEPAGE 437\nCLS\n";
    const struct
    {
        const char* what;
        Label label;
        QString program;
    } cases[] = {
        { "a new label", { 0, { Text("TEXT", 10, 20, 3) } },
            Lines("SIZE 50 mm,30 mm\n") + Lines(tail)
                + Lines("TEXT 10,20,\"3\",0,1,1,\"TEXT\"\nPRINT 1\n\\x00\\xFF") },
        { "300 DPI counts 8 dots a millimetre too",
            { 0, {},
                [](CPrintPaperType& p) {
                    p.m_nFlags = 1;
                    p.m_nWidth = 600;
                    p.m_nHeight = 360;
                } },
            Lines("SIZE 75 mm,45 mm\n") + Lines(tail) + Lines("PRINT 1\n\\x00\\xFF") },
        { "sizes below 10 mm take two places",
            { 1, {},
                [](CPrintPaperType& p) {
                    p.m_nWidth = 79;
                    p.m_nHeight = 24;
                } },
            Lines("SIZE  9 mm, 3 mm\n") + Lines(tail) + Lines("PRINT 1\n\\x00\\xFF") },
        { "sizes of three places", { 0, {}, [](CPrintPaperType& p) { p.m_nWidth = 1000; } },
            Lines("SIZE 125 mm,30 mm\n") + Lines(tail) + Lines("PRINT 1\n\\x00\\xFF") },
        { "QR code and picture, model 1",
            { 1, { Barcode(kCodeTypeQr, "AB12", 5, 6, 3), Picture("LOGO", 1, 2) } },
            Lines("SIZE 50 mm,30 mm\n") + Lines(tail)
                + Lines("QRCODE 5,6,M,3,A,0,\"AB12\"\nPUTBMP 1,2,\"LOGO\"\nPRINT 1\n\\x00\\xFF") },
        { "QR code, model 0", { 0, { Barcode(kCodeTypeQr, "AB12", 5, 6, 3) } },
            Lines("SIZE 50 mm,30 mm\n") + Lines(tail)
                + Lines("BARCODE 5,6,\"QRCode\",80,1,0,3,6,\"AB12\"\nPRINT 1\n\\x00\\xFF") },
        { "model 4 in ZPL", { 4, { Box(10, 10, 100, 50, 3), Picture("LOGO", 3, 4) } },
            "^XA^CI28^FO10,10^GB100,50,3^FS^FO3,4^XGR:LOGO.GRF^FS^PQ1^XZ\\x00\\xFF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompileForUserLabel(c.label), c.program) << c.what;

    // EPL as the editor writes it, at any resolution.
    const std::vector<CPrintContentType> objects
        = { Text("\\x00\\x05kg", 1, 2, 4, 2, 3, 1), Barcode(kCodeTypeQr, "AB12", 5, 6, 3),
              Barcode(BARCODE_25C, "1234", 7, 8), Picture("LOGO", 1, 2), Box(300, 10, 80, 60, 4) };
    for (int model : { 2, 3 }) {
        for (auto adjust : { +[](CPrintPaperType&) {}, +[](CPrintPaperType& p) { p.m_nFlags = 1; } }) {
            const Label label { model, objects, adjust };
            EXPECT_EQ(CompileForUserLabel(label), Compile(label)) << model;
            EXPECT_TRUE(CompileForUserLabel(label).startsWith(QStringLiteral("JF\r\n"))) << model;
        }
    }
    // Models beyond 4 have no language here.
    for (int model : { 5, 6, 7, 20, -1 })
        EXPECT_TRUE(CompileForUserLabel({ model, { Text("a", 0, 0, 3) } }).isEmpty()) << model;
}

TEST_F(LabelCompiler, TextPicturesAndFixedQrCodesAreNamedPlacedAndRendered)
{
    CQuilletDoc doc;
    CPrintContentType textPicture = Object(KIND_TEXTPIC, 20, 50, 12, 24);
    textPicture.m_nFont = 400;
    textPicture.m_nRotate = 1;
    textPicture.m_strText = QStringLiteral("Käse");
    textPicture.m_strFont = QStringLiteral("Arial");
    doc.AddObject(textPicture);
    CPrintContentType fixedQr = Object(KIND_FIXEDQR, -5, 7);
    fixedQr.m_nFont = 2;
    fixedQr.m_nCodeType = kCodeTypeQr;
    fixedQr.m_nXZoom = 1;
    fixedQr.m_strText = QStringLiteral("https://example.com");
    doc.AddObject(fixedQr);
    CPrintContentType upright = textPicture;
    upright.m_nRotate = 0;
    upright.m_nX = 100;
    doc.AddObject(upright);
    LayoutLabel(doc); // the rectangles, as the view draws them
    const LabelRect turned = doc.m_objects[0].m_rcBound;
    ASSERT_EQ(turned.right, 20);
    ASSERT_GT(turned.Width(), 20); // so the picture's left edge is raised to 0

    const CQuilletDoc laidOut = doc;
    const CompiledLabel compiled = CompileLabel(doc, 3, 65001);
    EXPECT_EQ(doc.m_objects, laidOut.m_objects); // the compile leaves the label alone
    const QString& program = compiled.program;
    KeepCompiledPictures(doc, compiled);
    EXPECT_EQ(program,
        Lines(kTsplHead)
            + Lines("CLS\nPUTBMP 0,50,\"I3TP0\"\nPUTBMP 0,7,\"I3BP1\"\nPUTBMP 100,50,\"I3TP2\"\nPRINT "
                    "1\n\\x00\\xFF"));
    EXPECT_EQ(doc.m_objects[0].m_strPicName, u"I3TP0");
    EXPECT_EQ(doc.m_objects[1].m_strPicName, u"I3BP1");
    for (const CPrintContentType& o : doc.m_objects) {
        EXPECT_TRUE(o.m_pData.startsWith("BM"));
        EXPECT_EQ(o.m_nX == 20 || o.m_nX == -5 || o.m_nX == 100, true); // anchors are not moved
    }
    const std::vector<CPrintContentType> first = doc.m_objects;

    // a second compile gives the same names and pictures
    const CompiledLabel again = CompileLabel(doc, 3, 65001);
    EXPECT_EQ(again.program, program);
    KeepCompiledPictures(doc, again);
    EXPECT_EQ(doc.m_objects, first);
}

TEST_F(LabelCompiler, PicturesAreNamedOnlyWhereTheLanguagePrintsThem)
{
    for (const auto& [model, named] :
        { std::pair { 0, true }, { 2, true }, { 7, true }, { 6, false }, { 20, true } }) {
        CQuilletDoc doc;
        doc.m_paper.m_nPrinter = model;
        CPrintContentType fixedQr = Object(KIND_FIXEDQR, 0, 0);
        fixedQr.m_nFont = 2;
        fixedQr.m_nCodeType = kCodeTypeQr;
        fixedQr.m_strText = QStringLiteral("A");
        doc.AddObject(fixedQr);
        LayoutLabel(doc);
        const CompiledLabel compiled = CompileLabel(doc, 1, 65001);
        KeepCompiledPictures(doc, compiled);
        EXPECT_EQ(compiled.program.contains(u"I1BP0"), named) << model;
        EXPECT_EQ(doc.m_objects[0].m_strPicName.isEmpty(), !named) << model;
    }
}

// A label whose positions and sizes were stored at both ends of the int32 range: reading keeps
// them within ten label sides (163840 dots), so the sums and products of the commands come out
// as numbers, not wrapped around. (Under UndefinedBehaviorSanitizer the label also draws and
// compiles without a report.)
TEST_F(LabelCompiler, ExtremePositionsAndSizesCompileAsNumbers)
{
    const struct
    {
        int model;
        std::vector<const char*> fragments;
    } cases[] = {
        { 0,
            { "SIZE 50 mm,30 mm\r\nGAP 20480 mm, 0 mm\r\n", "SHIFT -163840\r\n",
                "TEXT 163840,163840,\"0\",14745600,163840,163840,\"AB\"\r\n",
                "BAR 163840,163840,163840,163840\r\n", "BOX 163840,163840,327680,327680,163840\r\n",
                "BOX -163840,-163840,-327680,-327680,-163840\r\n",
                "BARCODE 163840,163840,\"128\",163840,1,14745600,163840,327680,\"123456789012\"\r\n",
                "BARCODE -163840,-163840,\"128\",-163840,1,-14745600,-163840,-327680,\"123456789012\"\r\n",
                "REVERSE -163840,-163840,-163840,-163840\r\n" } },
        { 2, { "X163840,163840,163840,327680,327680\r\n", "A-163840,-163840,-163840," } },
        { 7,
            { "Lo163840,163840,327680,327680\r\n", "Le-163840,-163840,-327680,-327680\r\n",
                "AA,163840,163840,163840,163840,1,163840,AB\r\n" } },
        // A turned text is placed by the top left corner of the rectangle the layout gave it:
        // 163840,163840 to 327680,327680 for the text at the positive extreme; the one at the
        // negative extreme (-327680,-327680 to -163840,-163840) starts at the label's corner.
        { 20,
            { "^FO163840,163840^ADB,2949120,1638400^FDAB^FS", "^FO0,0^ADB,-2949120,-1638400^FDAB^FS",
                "^FO-163840,-163840^" } },
        { 6,
            { // the box: x and y 0x28000, x + width and y + height 0x50000, thickness 0x28000, two bytes each
                "\\x1A\\x26\\x01\\x00\\x00\\x80\\x00\\x00\\x80\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\"
                "x00\\x80\\x01" } },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc;
        ASSERT_EQ(doc.Read(ReadFixture("label/extreme_values.klb"), LabelForm::Label), ReadStatus::Ok);
        doc.m_paper.m_nPrinter = c.model;
        // Text pictures and fixed QR codes this large are refused; the rest compiles.
        std::erase_if(doc.m_objects,
            [](const auto& o) { return o.m_nKind == KIND_TEXTPIC || o.m_nKind == KIND_FIXEDQR; });
        // and texts long enough to run any sum of their cells past 32 bits
        CPrintContentType text = doc.m_objects.front();
        text.m_strText = QString(7000, QChar(0x5BBD));
        doc.AddObject(text);
        ASSERT_FALSE(RenderLabel(doc).isNull());
        LayoutLabel(doc);
        for (const CPrintContentType& o : doc.m_objects) {
            EXPECT_LE(o.m_rcBound.left, o.m_rcBound.right);
            EXPECT_LE(o.m_rcBound.top, o.m_rcBound.bottom);
        }
        const QString program = CompileLabel(doc, 0, 65001).program;
        for (const char* fragment : c.fragments)
            EXPECT_TRUE(program.contains(QString::fromUtf8(fragment))) << c.model << " " << fragment;
    }
}

// A text picture or fixed QR code larger than the label refuses the whole compile, naming the
// object, in every language that renders pictures; one that fits the label compiles.
TEST_F(LabelCompiler, PicturesTheLabelCannotHoldRefuseTheCompile)
{
    const struct
    {
        const char* file;
        bool asStored;
        QString refusal;
    } cases[] = {
        { "label/huge_fixed_qr.klb", false,
            "object 0 (fixedqr): its picture, 11500 x 11500 dots, is larger than the label, 400 x 240 dots" },
        { "label/huge_text_picture.klb", true,
            "object 0 (textpic): its picture, 16384 x 16384 dots, is larger than the label, 400 x 240 dots" },
    };
    for (const int model : { 0, 2, 5, 7, 20 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.file << " model " << model);
            CQuilletDoc doc;
            ASSERT_EQ(doc.Read(ReadFixture(QString::fromLatin1(c.file)), LabelForm::Label), ReadStatus::Ok);
            doc.m_paper.m_nPrinter = model;
            if (!c.asStored)
                LayoutLabel(doc);
            const CompiledLabel refused = CompileLabel(doc, 0, 65001);
            EXPECT_EQ(refused.program.toStdString(), "");
            EXPECT_EQ(refused.refusal.toStdString(), c.refusal.toStdString());
            EXPECT_TRUE(refused.pictures.empty());

            // made small enough to fit the label, it compiles: 23 modules of 10 dots, or the
            // label's own size
            doc.m_objects[0].m_nFont = 10;
            if (c.asStored)
                doc.m_objects[0].m_rcBound = { 0, 0, 400, 240 };
            else
                LayoutLabel(doc);
            const CompiledLabel fits = CompileLabel(doc, 0, 65001);
            EXPECT_TRUE(fits.program.contains(u"I0"));
            EXPECT_EQ(fits.refusal.toStdString(), "");
        }
    }
}

CPrintContentType Holding(CPrintContentType o, const QString& text)
{
    o.m_strText = text;
    return o;
}

CPrintContentType Qr(const char* text, int x, int y)
{
    CPrintContentType o = Barcode(kCodeTypeQr, text, x, y, 4);
    o.m_nXZoom = 1;
    return o;
}

// A text goes into its command so that the printer reads what was typed: what would end the
// argument or start a command of its own is written as the language documents it, escapes and
// variables keep their meaning, and what a language cannot carry refuses the compile, naming
// the object.
TEST_F(LabelCompiler, TextsAreWrittenSoThatTheyStartNoCommand)
{
    const QString nul = QString("A") + QChar(0) + "yB";
    const QString esc = QString("A") + QChar(0x1B) + "!R";
    const struct
    {
        const char* what;
        int model;
        CPrintContentType object;
        const char* command; // a part of the program; empty when refused
        const char* refusal;
    } cases[] = {
        { "TSPL quote", 0, Text("A\"B", 1, 2, 3), "TEXT 1,2,\"3\",0,1,1,\"A\\x5C[\\x22]B\"\r\n", "" },
        { "TSPL quote as a byte", 1, Text("A\\x22B", 1, 2, 3), ",\"A\\x5C[\\x22]B\"\r\n", "" },
        { "TSPL barcode data", 4, Barcode(BARCODE_128, "A\"1", 1, 2), ",\"A\\x5C[\\x22]1\"\r\n", "" },
        { "TSPL QR data", 5, Qr("say \"hi\"", 1, 2), ",\"B0008say \\x5C[\\x22]hi\\x5C[\\x22]\"\r\n", "" },
        { "TSPL backslash typed alone", 0, Text("C:\\", 1, 2, 3), ",\"C:\\x5C\"\r\n", "" },
        { "TSPL variables stay", 0, Text("N \\x00\\x04 \\x41", 1, 2, 3), ",\"N \\x00\\x04 \\x41\"\r\n", "" },
        { "TSPL typed line end", 0, Text("A\"\r\nPRINT 5\r\nREM \"", 1, 2, 3), "",
            "object 0 (text): the text holds a carriage return, which a TSPL printer program cannot carry" },
        { "TSPL line end as escapes", 0, Text("A\\LPRINT 5", 1, 2, 3), "",
            "object 0 (text): the text holds a line feed, which a TSPL printer program cannot carry" },
        { "TSPL control character", 0, Holding(Text("", 1, 2, 3), esc), "",
            "object 0 (text): the text holds the control character U+001B, which a TSPL printer program "
            "cannot carry" },
        { "TSPL zero byte", 0, Holding(Text("", 1, 2, 3), nul), "",
            "object 0 (text): the text holds a zero byte, which a TSPL printer program cannot carry" },
        { "TSPL end of program", 0, Text("A\\x00\\xFFB", 1, 2, 3), "",
            "object 0 (text): the text holds the end-of-program code, which would end the program inside "
            "it" },
        { "EPL quote and backslash", 2, Text("Say \"hi\" \\", 1, 2, 3),
            ",N,\"Say \\x5C\\x22hi\\x5C\\x22 \\x5C\\x5C\"\r\n", "" },
        { "EPL backslash as a byte", 3, Barcode(BARCODE_128, "A\\x5C1", 1, 2), ",\"A\\x5C\\x5C1\"\r\n", "" },
        { "EPL line end", 3, Text("A\r\nP5", 1, 2, 3), "",
            "object 0 (text): the text holds a carriage return, which a EPL printer program cannot carry" },
        { "GoDEX quotes and commas stay", 7, Text("A\"B,C", 1, 2, 3), ",0,A\"B,C\r\n", "" },
        { "GoDEX line end", 7, Text("A\r\nE", 1, 2, 3), "",
            "object 0 (text): the text holds a carriage return, which a GoDEX printer program cannot carry" },
        { "GoDEX QR data is counted", 7, Qr("A\r\nB", 1, 2), ",4,0\r\nA\r\nB\r\n", "" },
        { "GoDEX picture name with a comma", 7, Picture("A,B", 1, 2), "",
            "object 0 (picture): the picture name holds a comma, which a GoDEX printer program cannot "
            "carry" },
        { "ZPL command characters", 20, Text("A^XZ~JA_1", 1, 2, 3), "^FH^FDA_5EXZ_7EJA_5F1^FS", "" },
        { "ZPL line end and zero", 20, Holding(Text("", 1, 2, 3), nul), "^FH^FDA_00yB^FS", "" },
        { "ZPL characters as UTF-8", 20, Text("Käse", 1, 2, 3), "^FH^FDK_C3_A4se^FS", "" },
        { "ZPL plain text needs no ^FH", 20, Text("AB \\x00\\x04", 1, 2, 3), "^FDAB \\x00\\x04^FS", "" },
        { "ZPL QR data", 20, Qr("a^b", 1, 2), "^FH^FDMA,a_5Eb^FS", "" },
        { "ZPL picture name", 20, Picture("AB^CD", 1, 2), "",
            "object 0 (picture): the picture name \"AB^CD\" is not 1 to 8 of A to Z, 0 to 9 and _, as a ZPL "
            "printer names its graphics" },
        { "Minyou line ends are bytes", 6, Text("A\r\nB", 1, 2, 3), "A\r\nB\\x00\\x00", "" },
        { "Minyou zero byte", 6, Holding(Text("", 1, 2, 3), nul), "",
            "object 0 (text): the text holds a zero byte, which a Minyou printer program cannot carry" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQuilletDoc doc;
        doc.m_paper.m_nPrinter = c.model;
        doc.m_objects = { c.object };
        const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
        EXPECT_EQ(compiled.refusal.toStdString(), c.refusal);
        if (*c.command)
            EXPECT_TRUE(compiled.program.contains(QString::fromUtf8(c.command)))
                << compiled.program.toStdString();
        else
            EXPECT_EQ(compiled.program.toStdString(), "");
    }
}

// A ZPL graphic's name is one to eight upper-case letters, digits or underscores: any other name
// refuses the compile in every code page, a GBK character whose second byte is ^ among them.
TEST_F(LabelCompiler, ZplPictureNamesAreThoseZplGivesItsGraphics)
{
    QChar caret;
    for (char16_t u = 0x4E00; u < 0x9FA5 && caret.isNull(); ++u) {
        if (CodePage::FromUnicode(QString(QChar(u)), 936).endsWith('^'))
            caret = QChar(u);
    }
    ASSERT_FALSE(caret.isNull());
    const struct
    {
        QString name;
        bool taken;
    } cases[] = {
        { "PIC001", true },
        { "A", true },
        { "ABCDEFGH", true },
        { "LOGO_2", true },
        { "ABCDEFGHI", false },
        { "logo", false },
        { "A.B", false },
        { "A B", false },
        { "A-B", false },
        { "AB~CD", false },
        { "A,B", false },
        { QString::fromUtf8("中"), false },
        { QString(caret), false },
    };
    for (const auto& c : cases) {
        for (const int codePage : { 65001, 936 }) {
            CQuilletDoc doc;
            doc.m_paper.m_nPrinter = 20;
            doc.m_objects = { Picture("", 1, 2) };
            doc.m_objects[0].m_strText = c.name;
            const CompiledLabel compiled = CompileLabel(doc, 0, codePage);
            EXPECT_EQ(compiled.refusal.isEmpty(), c.taken) << c.name.toStdString() << " " << codePage;
            EXPECT_EQ(compiled.program.contains(QStringLiteral("^XGR:%1.GRF,1,1^FS").arg(c.name)), c.taken)
                << c.name.toStdString();
        }
    }
    // The user-label program's ZPL (model 4) recalls pictures stored under any name: only a name
    // whose bytes in the code page would start a command is refused there.
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 4;
    doc.m_objects = { Picture("", 1, 2) };
    doc.m_objects[0].m_strText = QString(caret);
    EXPECT_FALSE(CompileUserLabel(doc, 0, 936).refusal.isEmpty());
    EXPECT_EQ(CompileUserLabel(doc, 0, 65001).refusal.toStdString(), "");
    doc.m_objects[0].m_strText = QString::fromUtf8("中");
    EXPECT_EQ(CompileUserLabel(doc, 0, 936).refusal.toStdString(), "");
}

// A picture's name goes into the program between double quotes, ended by its line, and with the
// picture to the printer: a name that would end early is refused in every language.
TEST_F(LabelCompiler, PictureNamesThatWouldBreakTheProgramRefuseTheCompile)
{
    CQuilletDoc stored;
    ASSERT_EQ(stored.Read(ReadFixture("label/picture_name_break.klb"), LabelForm::Label), ReadStatus::Ok);
    const struct
    {
        QString name;
        QString refusal;
        bool zplTakes = false; // a name ZPL gives its graphics too
    } cases[] = {
        { "evil\"\r\nFORMAT\r\n",
            "the picture name holds a double quote, which a printer program cannot carry" },
        { "PIC\r\nFORMAT", "the picture name holds a carriage return, which a printer program cannot carry" },
        { "PIC\nCLS", "the picture name holds a line feed, which a printer program cannot carry" },
        { "PIC\\x0D", "the picture name holds a backslash, which a printer program cannot carry" },
        { QString("PIC") + QChar(0) + "1",
            "the picture name holds the control character U+0000, which a printer program cannot carry" },
        { "PIC\t1",
            "the picture name holds the control character U+0009, which a printer program cannot carry" },
        { QString("PIC") + QChar(0x85),
            "the picture name holds the control character U+0085, which a printer program cannot carry" },
        { QString::fromUtf8("图片 1"), {} },
        { "PIC001", {}, true },
    };
    for (const int model : { 0, 2, 5, 6, 7, 20 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << model << " " << c.name.toStdString());
            CQuilletDoc doc = stored;
            doc.m_paper.m_nPrinter = model;
            doc.m_objects[1].m_strText = c.name;
            const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
            const QString& program = compiled.program;
            const QString& error = compiled.refusal;
            if (c.refusal.isEmpty() && model == 20 && !c.zplTakes) {
                EXPECT_TRUE(error.contains(u"as a ZPL printer names its graphics")) << error.toStdString();
                EXPECT_EQ(program.toStdString(), "");
            } else if (c.refusal.isEmpty()) {
                EXPECT_EQ(error.toStdString(), "");
                EXPECT_FALSE(program.isEmpty());
            } else {
                EXPECT_EQ(error.toStdString(), ("object 1 (picture): " + c.refusal).toStdString());
                EXPECT_EQ(program.toStdString(), "");
            }
        }
    }
    // the text's double quotes are written as TSPL writes them inside a quoted argument
    CQuilletDoc doc = stored;
    doc.m_objects[1].m_strText = QStringLiteral("PIC001");
    EXPECT_TRUE(CompileLabel(doc, 0, 65001)
                    .program.contains(u"TEXT 10,10,\"3\",0,1,1,\"Say \\x5C[\\x22]cheese\\x5C[\\x22]\"\r\n"));
}

} // namespace

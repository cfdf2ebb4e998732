#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

// The escape language of label texts and printer programs, and their conversion to bytes.
//
// A text is a wide string in which these escapes stand for bytes:
//   "\x00\xNN"   scale variable NN (eight characters), bytes 0x00 NN for the scale
//   "\xNN"       one byte NN
//   "\C", "\c"   carriage return 0x0D;  "\L", "\l"  line feed 0x0A
// In the bytes sent to the scale 0x00 is a lead byte: 0x00 NN a variable, 0x00 0x00 one zero,
// 0x00 0xFF the end of the program.

constexpr int kUtf8Variable = 0x13; // the rest of the quoted string goes in UTF-8
constexpr int kEndOfProgram = 0xFF;
constexpr int kDownloadCapacity = 4200;

// The value of a hexadecimal digit of either case, or -1 for any other character.
int HexDigit(QChar c);

// The escape of a variable: "\x00\x" and two upper-case hexadecimal digits.
QString VariableEscape(int code);

// The code of the variable escape "\x00\xNN" (either case of x and the digits) that starts at
// text[at], or -1 when none does.
int VariableCodeAt(QStringView text, qsizetype at);

// One unit of a label text as the byte conversions read it: a variable escape, a byte escape
// ("\xNN", "\C", "\L") or a character that stands for itself. A backslash that starts no
// escape is a character of its own ("\x" without two digits, a backslash at the end); before
// any other character it is dropped ("\q" is the character q).
struct TextUnit
{
    enum class Kind { Variable, Byte, Character };
    Kind kind = Kind::Character;
    char32_t value = 0; // the variable's code, the byte, or the character (a whole code point)
    QStringView source; // the characters of the text that stand for it
};
std::vector<TextUnit> SplitLabelText(QStringView text);

// Whether the text holds a scale variable, whose value only the scale knows.
bool HoldsVariables(QStringView text);

// The text that a composite date or time code (1024 and up) inserts; empty for other codes.
QString ExpandCompositeCode(int code);

// The text as the label view shows it: every variable escape replaced by its preview value
// (the user's value or the sample); a malformed one by "0x0error".
QString PreviewText(const QString& text);

// The bytes the text's display form (variables by name) takes in the code page; a text that
// holds the UTF-8 variable is measured in UTF-8 without it.
int MeasureTextBytes(const QString& text, int codePage);

// The code page of the label dialogs' "Default" choice: 936 for every Chinese locale, else UTF-8.
int DefaultCodePage(int lcid);

// The code page box of the download and print dialogs: 0 "Default" (DefaultCodePage),
// 1 "GBK" 936, 2 "BIG5" 950, any other choice 0 (the ANSI code page).
int LabelCodePageChoice(int choice, int lcid);

// The code page a locale's own texts take: 950 for the traditional Chinese locales, 936 for the
// simplified ones, UTF-8 for the rest (the byte export, the PLU program's "default").
int LocaleTextCodePage(int lcid);

// The program as bytes for the scale, with at most `capacity` bytes written including the
// terminating zero: returns the bytes that count (the zero, or the last byte that reached the
// capacity, is not among them). After the UTF-8 variable the rest of the quoted string, or the
// text up to and including the next "\x13", goes in UTF-8.
QByteArray ProgramToDownloadBytes(const QString& program, int codePage, int capacity = kDownloadCapacity);

// The program as bytes for a printer, whole: variables become their catalogue samples (in the
// ANSI code page), the end-of-program variable ends the output.
QByteArray ProgramToPrintBytes(const QString& program, int codePage);

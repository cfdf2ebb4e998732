#pragma once

// What the transfers and the windows need to know of a printer model, in one table: the
// language its programs are written in, the form its pictures take, and the way to it.

enum class PrinterLanguage { None, Tspl, Epl, Minyou, Godex, Zpl };

// The form a picture is sent in.
enum class PictureForm {
    None, // the printer takes no pictures this way
    Bmp, // the one-bit BMP as the label holds it
    Pcx, // its PCX form
    ZplGraphic, // a ZPL ~DG command storing it as ASCII hexadecimal (ZplGraphic)
};

struct PrinterProfile
{
    int model = -1;
    PrinterLanguage language = PrinterLanguage::None;
    PictureForm downloadPictures = PictureForm::None; // after a label download
    PictureForm printPictures = PictureForm::None; // before a direct print
    // Pictures of a download reach the printer through the scale (pass-through frames), not over
    // a cable moved to the printer.
    bool picturesThroughScale = false;
    // A direct print goes through the scale to this printer, as a pass-through frame.
    bool printThroughScale = false;
    // A direct print may go to a USB printer: not when its frame passes through the scale,
    // which only a serial line reaches. The pictures go to the same output as the program.
    bool usbPrint = false;
    // The scale's own printer: formatting its memory is offered, direct printing is not.
    bool builtIn = false;
};

// The profile of a model number: the eight printer models and the ZPL model; an empty profile
// (no language, no pictures) for any other number.
const PrinterProfile& ProfileOf(int model);

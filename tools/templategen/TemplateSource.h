#pragma once

// The readable description of a built-in template (resources/templates/README.md): a JSON
// object with the paper record and the objects in drawing order, each named by kind with the
// fields that kind uses. Fonts and barcode types go by the printer model's own names, scale
// variables by their English catalogue names between braces ("{SKU Name}") or by code
// ("{0x47}"), and pictures by an image file beside the description.

#include "label/QuilletDoc.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <optional>

// The template a description makes, as a .KLT document; nullopt with error set, naming the
// object and the field at fault, when the description is not one. Image files are looked up in
// folder.
std::optional<CQuilletDoc> ReadTemplateSource(const QByteArray& json, const QDir& folder, QString* error);

// A label text with its placeholders replaced by variable escapes: "{SKU Name}" and "{0x5F}"
// give "\x00\x5F", "{{" gives "{". nullopt with error set for a name the English catalogue does
// not have, or has for more than one code, and for an unclosed brace.
std::optional<QString> ExpandPlaceholders(const QString& text, QString* error);

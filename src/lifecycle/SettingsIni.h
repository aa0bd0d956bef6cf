#pragma once
// The settings file's text: the INI form QSettings reads and writes, so that a file written
// here opens in QSettings (and so in earlier versions of the program) and one QSettings wrote
// opens here.

#include <QByteArray>
#include <QVariantMap>

namespace corvane {

// The whole file for values keyed "Group/Key" as QSettings names them; a key without a group
// goes under [General]. Groups and keys are escaped as QSettings escapes them (a space is %20,
// a slash inside a key a backslash). Every text is in double quotes with \\ and \" escaped,
// control characters as \xHH and the rest as UTF-8, so commas, semicolons, equals signs,
// spaces at either end, backslashes and quotes come back as they were; a text that starts with
// @ gets a second @, since QSettings takes a single one for the start of a typed value. A
// list is its texts separated by commas, an empty list or a value that is not set
// @Invalid(), a byte array @ByteArray(...); any other kind is written as its text.
QByteArray SettingsIniText(const QVariantMap& values);

}  // namespace corvane

/*
 * Turns a map of settings into the text of an INI file. The keys are first sorted into groups,
 * then each group becomes a section with a header and one line per key, whose value is written as
 * a single item or as a list of them. Each helper appends to the same byte array, so the order of
 * the calls is the order of the file, and nothing is kept from one call to the next.
 */
#include "lifecycle/SettingsIni.h"

#include <QMap>
#include <QString>

namespace corvane {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char16_t ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// QSettings' spelling of a group or key: letters, digits, '_', '-' and '.' as they are, '/'
// as '\', other UTF-16 units as %XX or %UXXXX.
void AppendKey(const QString& key, QByteArray& out) {
    // "Recent File List" becomes Recent%20File%20List, and the euro sign, U+20AC, becomes %U20AC.
    // A character outside the 16-bit range is two units here and so gives two %U escapes.
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
                   (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch >> 4];
            out += kHexDigits[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
}

// text in double quotes. For a byte array's text (bytes), units from 0x7F up stand for bytes
// and are escaped too, as QSettings writes them.
void AppendQuoted(const QString& text, bool bytes, QByteArray& out) {
    out += '"';
    // Converting a whole run at once keeps surrogate pairs together; unit by unit, each half would
    // be converted alone and the character lost.
    QString plain;                // a run written as UTF-8 at the next escape
    bool escapeHexDigit = false;  // after \xHH a hex digit would be read as part of it
    auto escape = [&](const char* code) {
        out += plain.toUtf8();
        plain.clear();
        out += code;
    };
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        // The unit 0x01 followed by "A" is written \x1\x41, since \x1A would read back as one
        // character. The flag stays set here because the new escape is open to the next hex digit
        // as well.
        if (escapeHexDigit && IsHexDigit(ch)) {
            escape(QByteArray("\\x" + QByteArray::number(ch, 16)).constData());
            continue;
        }
        escapeHexDigit = false;
        switch (ch) {
            case u'\a':
                escape("\\a");
                break;
            case u'\b':
                escape("\\b");
                break;
            case u'\f':
                escape("\\f");
                break;
            case u'\n':
                escape("\\n");
                break;
            case u'\r':
                escape("\\r");
                break;
            case u'\t':
                escape("\\t");
                break;
            case u'\v':
                escape("\\v");
                break;
            case u'"':
                escape("\\\"");
                break;
            case u'\\':
                escape("\\\\");
                break;
            default:
                if (ch < 0x20 || (bytes && ch >= 0x7F)) {
                    escape(QByteArray("\\x" + QByteArray::number(ch, 16)).constData());
                    escapeHexDigit = true;
                } else {
                    plain += qch;
                }
        }
    }
    out += plain.toUtf8();
    out += '"';
}

void AppendScalar(const QVariant& value, QByteArray& out) {
    if (!value.isValid()) {
        out += "@Invalid()";
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // Latin-1 maps each byte to the unit of the same value, so the byte 0xE9 leaves
        // AppendQuoted as \xe9 and not as two UTF-8 bytes.
        AppendQuoted(QLatin1String("@ByteArray(") + QLatin1String(bytes) + QLatin1Char(')'), true,
                     out);
    } else {
        QString text = value.toString();
        // "@home" is written as "@@home".
        if (text.startsWith(QLatin1Char('@'))) text.prepend(QLatin1Char('@'));
        AppendQuoted(text, false, out);
    }
}

// Commas between items stand outside the quotes, so a comma within an item does not split it. A
// list of one item gives the same text as that item alone.
void AppendValue(const QVariant& value, QByteArray& out) {
    const int type = value.typeId();
    if (type != QMetaType::QStringList && type != QMetaType::QVariantList) {
        AppendScalar(value, out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) out += "@Invalid()";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0) out += ", ";
        AppendScalar(items[i], out);
    }
}

void AppendSection(const QString& group, const QMap<QString, QVariant>& keys, QByteArray& out) {
    // Blank line between sections; none before the first, as out is still empty then.
    if (!out.isEmpty()) out += '\n';
    QByteArray name;
    AppendKey(group, name);
    if (name.isEmpty()) {
        out += "[General]\n";
    } else if (name.compare("general", Qt::CaseInsensitive) == 0) {
        out += "[%General]\n";  // [General] holds the keys without a group
    } else {
        out += '[' + name + "]\n";
    }
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        AppendKey(it.key(), out);
        out += '=';
        AppendValue(it.value(), out);
        out += '\n';
    }
}

}  // namespace

QByteArray SettingsIniText(const QVariantMap& values) {
    QMap<QString, QMap<QString, QVariant>> groups;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Only the first slash separates the group: "a/b/c" goes to section [a] as key "b/c",
        // which AppendKey spells b\c.
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0) {
            groups[QString()].insert(it.key(), it.value());
        } else {
            groups[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
        }
    }
    // The keys without a group first, as QSettings puts them (the empty name sorts first).
    QByteArray out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) AppendSection(it.key(), *it, out);
    return out;
}

}  // namespace corvane

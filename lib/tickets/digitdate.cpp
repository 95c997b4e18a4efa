#include "digitdate_p.h"

#include <QString>

namespace Trivaro::DigitDate {

namespace {

// Defaults as Qt's parser has them for fields that a format does not name.
struct Fields {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

enum class Reading { Read, Unreadable, NeedsQt };

bool isFieldLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
}

// Qt's parser reads '+' as a sign in any number, and the default locale's own digits besides
// ASCII ones; nothing else in a text sets the two readings apart.
bool needsQt(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == QLatin1Char('+')) {
            return true;
        }
    }
    return false;
}

// The run of @p letter at @p i, as a field that is read here: two digits, or four for a year.
int fieldWidth(QLatin1String format, int i)
{
    const char letter = format[i].toLatin1();
    int width = 1;
    while (i + width < format.size() && format[i + width].toLatin1() == letter) {
        ++width;
    }
    switch (letter) {
    case 'd':
    case 'M':
    case 'h':
    case 'm':
        return width == 2 ? width : 0;
    case 'y':
        return width == 2 || width == 4 ? width : 0;
    }
    // Qt has more fields (names, one or three digits, seconds ...), and quoting.
    return 0;
}

bool isSupported(QLatin1String format)
{
    for (int i = 0; i < format.size();) {
        if (!isFieldLetter(format[i].toLatin1())) {
            ++i;
            continue;
        }
        const int width = fieldWidth(format, i);
        if (width == 0) {
            return false;
        }
        i += width;
    }
    return true;
}

Reading read(QStringView text, QLatin1String format, Fields &fields)
{
    if (needsQt(text) || !isSupported(format)) {
        return Reading::NeedsQt;
    }
    if (text.size() != format.size()) {
        return Reading::Unreadable;
    }
    for (int i = 0; i < format.size();) {
        const char letter = format[i].toLatin1();
        if (!isFieldLetter(letter)) {
            if (text[i] != QLatin1Char(letter)) {
                return Reading::Unreadable;
            }
            ++i;
            continue;
        }
        const int width = fieldWidth(format, i);
        int value = 0;
        for (int k = i; k < i + width; ++k) {
            const auto c = text[k].unicode();
            if (c < '0' || c > '9') {
                return Reading::Unreadable;
            }
            value = value * 10 + (c - '0');
        }
        switch (letter) {
        case 'd':
            fields.day = value;
            break;
        case 'M':
            fields.month = value;
            break;
        case 'y':
            fields.year = width == 2 ? 1900 + value : value;
            break;
        case 'h':
            fields.hour = value;
            break;
        case 'm':
            fields.minute = value;
            break;
        }
        i += width;
    }
    return Reading::Read;
}

}

QDate date(QStringView text, QLatin1String format)
{
    Fields fields;
    switch (read(text, format, fields)) {
    case Reading::Read:
        return QDate(fields.year, fields.month, fields.day);
    case Reading::Unreadable:
        return {};
    case Reading::NeedsQt:
        break;
    }
    return QDate::fromString(text.toString(), format);
}

QTime time(QStringView text, QLatin1String format)
{
    Fields fields;
    switch (read(text, format, fields)) {
    case Reading::Read:
        return QTime(fields.hour, fields.minute);
    case Reading::Unreadable:
        return {};
    case Reading::NeedsQt:
        break;
    }
    return QTime::fromString(text.toString(), format);
}

QDateTime localDateTime(QStringView text, QLatin1String format)
{
    Fields fields;
    switch (read(text, format, fields)) {
    case Reading::Read: {
        const QDate date(fields.year, fields.month, fields.day);
        const QTime time(fields.hour, fields.minute);
        if (!date.isValid() || !time.isValid()) {
            return {};
        }
        // Qt's parser gives a null date-time, not an invalid one, for a time in a DST gap.
        const QDateTime dateTime(date, time, Qt::LocalTime);
        return dateTime.isValid() ? dateTime : QDateTime();
    }
    case Reading::Unreadable:
        return {};
    case Reading::NeedsQt:
        break;
    }
    return QDateTime::fromString(text.toString(), format);
}

}

/*
 * Reads the values of an RCT2 ticket from fixed cells of its text layout, addressed by row, column
 * and width. Rct2Ticket forwards to Rct2TicketPrivate, which trims cells and builds journey times,
 * while Rct2LayoutCells computes validity, type, first day of validity and reservation line once
 * and keeps them. What is kept there follows from the layout alone; journey times can also depend
 * on the context date, so they are worked out on each call. The ticket type decides whether
 * stations, train, coach and seat are read at all.
 */
#include "rct2ticket.h"
#include "rct2ticket_p.h"

#include "uic9183ticketlayout.h"
#include "tickets/digitdate_p.h"
#include "util/latin1literal_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace Trivaro {

namespace {
struct TypeKeyword {
    QLatin1String keyword;
    Rct2Ticket::Type type;
};

// Combined ticket kinds come first, so that their keywords win over the contained single ones.
constexpr TypeKeyword typeKeywords[] = {
    {latin1Literal("ticket+reservation"), Rct2Ticket::TransportReservation},
    {latin1Literal("fahrschein+reservierung"), Rct2Ticket::TransportReservation},
    {latin1Literal("menetjegy+helyjegy"), Rct2Ticket::TransportReservation},
    {latin1Literal("upgrade"), Rct2Ticket::Upgrade},
    {latin1Literal("aufpreis"), Rct2Ticket::Upgrade},
    {latin1Literal("ticket"), Rct2Ticket::Transport},
    {latin1Literal("billet"), Rct2Ticket::Transport},
    {latin1Literal("fahrkarte"), Rct2Ticket::Transport},
    {latin1Literal("fahrschein"), Rct2Ticket::Transport},
    {latin1Literal("cestovny listok"), Rct2Ticket::Transport},
    {latin1Literal("jizdenka"), Rct2Ticket::Transport},
    {latin1Literal("menetjegy"), Rct2Ticket::Transport},
    {latin1Literal("reservation"), Rct2Ticket::Reservation},
    {latin1Literal("reservierung"), Rct2Ticket::Reservation},
    {latin1Literal("helyjegy"), Rct2Ticket::Reservation},
    {latin1Literal("interrail"), Rct2Ticket::RailPass},
};

// The caller guarantees that the keyword fits into the text at this position; nothing is checked
// here. The comparison is case-sensitive, so the text has to be case-folded first to match the
// lower-case keywords.
bool matchesAt(QStringView text, qsizetype position, QLatin1String keyword)
{
    for (int i = 0; i < keyword.size(); ++i) {
        if (text[position + i] != QLatin1Char(keyword[i])) {
            return false;
        }
    }
    return true;
}

// Keywords are plain ASCII: a search of code units is all it takes.
bool containsKeyword(QStringView text, QLatin1String keyword)
{
    for (qsizetype position = 0; position + keyword.size() <= text.size(); ++position) {
        if (matchesAt(text, position, keyword)) {
            return true;
        }
    }
    return false;
}

bool isKeyword(QStringView text, QLatin1String keyword)
{
    return text.size() == keyword.size() && matchesAt(text, 0, keyword);
}
}

// True for an empty text as well, since all_of() holds for an empty range, so station() returns a
// null string for blank cells too. A single other character makes the cell a value.
static bool isNullCell(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('*'); });
}

QString Rct2TicketPrivate::trimmedText(int row, int column, int width) const
{
    return layout.text(row, column, width, 1).trimmed();
}

// Unprinted cells are filled with asterisks on some tickets.
QString Rct2TicketPrivate::station(int row, int column, int width) const
{
    const auto text = trimmedText(row, column, width);
    return isNullCell(text) ? QString() : text;
}

// The issuing date of a valid header wins over the context date. With neither, the null date makes
// journeyTime() give up unless the ticket prints a first day of validity.
QDate Rct2TicketPrivate::contextDate() const
{
    return contextHead.isValid() ? contextHead.issuingDateTime().date() : contextDateTime.date();
}

// Takes the missing year from a base date: the first day of validity, else the context date. With
// validity from 30 December 2023, "31.12" stays in 2023, while "02.01" first becomes 2 January
// 2023, lies before the base date and moves on to 2024. The result is null when no date can be
// read or placed; an unreadable time alone counts as midnight.
QDateTime Rct2TicketPrivate::journeyTime(int row, int dateColumn, int timeColumn) const
{
    // Day and month are read in a leap year, so that 29 February survives until the real year is known.
    const auto dateText = trimmedText(row, dateColumn, 5);
    QDate dayAndMonth;
    for (const auto format : {"dd.MM yyyy", "dd/MM yyyy", "dd-MM yyyy"}) {
        // Cannot succeed without the format's separator.
        if (!dateText.contains(QLatin1Char(format[2]))) {
            continue;
        }
        // "24.12" becomes "24.12 2000", which fits the first format.
        dayAndMonth = DigitDate::date(QString(dateText + QLatin1String(" 2000")), QLatin1String(format));
        if (dayAndMonth.isValid()) {
            break;
        }
    }
    // Nothing else matters for a cell without a date, the context date least: it costs a
    // local-time conversion.
    if (!dayAndMonth.isValid()) {
        return {};
    }

    const auto firstDay = firstDayOfValidity();
    const QDate baseDate = firstDay.isValid() ? firstDay : contextDate();
    if (!baseDate.isValid()) {
        return {};
    }

    const auto timeText = trimmedText(row, timeColumn, 5);
    QTime time = DigitDate::time(timeText, QLatin1String("hh:mm"));
    if (!time.isValid()) {
        time = DigitDate::time(timeText, QLatin1String("hh.mm"));
    }
    if (!time.isValid()) {
        time = QTime(0, 0);
    }

    const QDate date(baseDate.year(), dayAndMonth.month(), dayAndMonth.day());
    QDateTime result(date, time);
    if (!result.isValid()) {
        return {};
    }
    // A journey in January on a ticket valid from December. addYears(), not a date-time built
    // anew: it moves a time that local time skips in the next year on by an hour.
    if (date < baseDate) {
        result = result.addYears(1);
    }
    return result;
}

// Looks in row 8 for a reservation printed as one running line, with or without a train category
// before WAGEN. If neither pattern fits, the failed match is returned: its captures are empty,
// which sends trainNumber(), coachNumber() and seatNumber() to their fixed cells. The seat group
// also takes commas and blanks, as in "45, 46", so it can end in blanks that the reader has to
// trim.
QRegularExpressionMatch Rct2LayoutCells::matchReservationLine() const
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("ZUG +(?P<train_number>\\d+) +(?P<train_category>[A-Z][A-Z0-9]+) +WAGEN +(?P<coach>\\d+) +PLATZ +(?P<seat>\\d[\\d, ]+)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("ZUG +(?P<train_number>\\d+) +WAGEN +(?P<coach>\\d+) +PLATZ +(?P<seat>\\d[\\d, ]+)"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    const auto line = m_layout.text(8, 0, 72, 1);
    QRegularExpressionMatch match;
    for (const auto &pattern : patterns) {
        match = pattern.match(line);
        if (match.hasMatch()) {
            break;
        }
    }
    return match;
}

Rct2LayoutCells::Rct2LayoutCells(const Uic9183TicketLayout &layout)
    : m_layout(layout)
{
}

Rct2TicketPrivate::Rct2TicketPrivate(const Uic9183TicketLayout &layout)
    : layout(layout)
    , cells(std::make_shared<Rct2LayoutCells>(layout))
{
}

Rct2Ticket::Rct2Ticket()
    : d(new Rct2TicketPrivate)
{
}

Rct2Ticket::Rct2Ticket(const Uic9183TicketLayout &layout)
    : d(new Rct2TicketPrivate(layout))
{
}

Rct2Ticket::Rct2Ticket(const Rct2Ticket &other) = default;
Rct2Ticket::~Rct2Ticket() = default;
Rct2Ticket &Rct2Ticket::operator=(const Rct2Ticket &other) = default;

bool Rct2LayoutCells::isValid() const
{
    return m_isValid.get([this] { return m_layout.isValid() && m_layout.type() == QLatin1String("RCT2"); });
}

bool Rct2TicketPrivate::isValid() const
{
    return cells->isValid();
}

bool Rct2Ticket::isValid() const
{
    return d->isValid();
}

void Rct2Ticket::setContextDate(const QDateTime &contextDateTime)
{
    d->contextDateTime = contextDateTime;
    // contextDate() prefers a valid header, so one left here would hide the new date.
    d->contextHead = Uic9183Head();
}

QDate Rct2TicketUtil::readPrintedDate(QStringView text)
{
    // The four-digit form has to come first: the first eight characters of "01.03.2024" are
    // "01.03.20", which the short form would take for a date in 2020.
    const auto date = DigitDate::date(text.left(10), QLatin1String("dd.MM.yyyy"));
    if (date.isValid()) {
        return date;
    }
    // Two-digit years read as 19xx.
    const auto shortDate = DigitDate::date(text.left(8), QLatin1String("dd.MM.yy"));
    // "01.03.24" arrives as 1924 and leaves as 2024. An invalid date is passed on unchanged.
    return shortDate.isValid() && shortDate.year() < 2000 ? shortDate.addYears(100) : shortDate;
}

// Starts at the first digit of the cell, so wording in front of the date does not matter, and
// readPrintedDate() cuts off what follows it. A bare year such as "2024" is tried last. Without a
// digit, or with digits in another form, the date is null.
QDate Rct2LayoutCells::readFirstDayOfValidity() const
{
    const auto text = m_layout.text(3, 1, 48, 1);
    const auto firstDigit = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (firstDigit == text.end()) {
        return {};
    }
    const auto dateText = QStringView(text).mid(std::distance(text.begin(), firstDigit));
    const auto date = Rct2TicketUtil::readPrintedDate(dateText);
    return date.isValid() ? date : DigitDate::date(dateText.left(4), QLatin1String("yyyy"));
}

// Makes three passes, strictest first: a title row equals a keyword, a title row contains one, a
// layout field contains one. Within a pass the order of typeKeywords decides, not the order of the
// rows: "ticket" in one row and "upgrade" in the other give Upgrade. A row that is exactly
// "ticket" gives Transport even when the other row has "upgrade" inside a longer text, because the
// first pass has already returned.
Rct2Ticket::Type Rct2LayoutCells::readType() const
{
    QString titles[2];
    for (int row = 0; row < 2; ++row) {
        // Removing the blanks lets letter-spaced titles match: "T I C K E T" becomes "ticket". It
        // also keeps two-word keywords from matching here, which leaves them to the pass over the
        // fields.
        titles[row] = m_layout.text(row, 14, 38, 1).trimmed().remove(QLatin1Char(' ')).toCaseFolded();
    }
    for (const auto &entry : typeKeywords) {
        if (isKeyword(titles[0], entry.keyword) || isKeyword(titles[1], entry.keyword)) {
            return entry.type;
        }
    }
    for (const auto &entry : typeKeywords) {
        if (containsKeyword(titles[0], entry.keyword) || containsKeyword(titles[1], entry.keyword)) {
            return entry.type;
        }
    }
    // Spaces kept here, so that keywords of two words can match a single field.
    for (const auto &field : m_layout.fields(0, 14, 38, 2)) {
        const auto text = field.text().toCaseFolded();
        for (const auto &entry : typeKeywords) {
            if (containsKeyword(text, entry.keyword)) {
                return entry.type;
            }
        }
    }
    return Rct2Ticket::Unknown;
}

// readType() runs on the first call, so it must not call type() itself. Unknown is kept like any
// other result.
Rct2Ticket::Type Rct2LayoutCells::type() const
{
    return m_type.get([this] { return readType(); });
}

QDate Rct2LayoutCells::firstDayOfValidity() const
{
    return m_firstDayOfValidity.get([this] { return readFirstDayOfValidity(); });
}

QRegularExpressionMatch Rct2LayoutCells::reservationLine() const
{
    return m_reservationLine.get([this] { return matchReservationLine(); });
}

Rct2Ticket::Type Rct2TicketPrivate::type() const
{
    return cells->type();
}

QDate Rct2TicketPrivate::firstDayOfValidity() const
{
    return cells->firstDayOfValidity();
}

QRegularExpressionMatch Rct2TicketPrivate::reservationLineMatch() const
{
    return cells->reservationLine();
}

QDate Rct2Ticket::firstDayOfValidity() const
{
    return d->firstDayOfValidity();
}

Rct2Ticket::Type Rct2Ticket::type() const
{
    return d->type();
}

// On tickets other than rail passes, text in columns 15 to 17 means that the title starts left of
// column 18. The row is then taken from its beginning up to column 51, since a cut at 18 would
// lose the first letters. Otherwise columns 18 to 50 of row 0 are read, and the same columns of
// row 1 when those are blank.
QString Rct2Ticket::title() const
{
    if (type() == RailPass) {
        return d->layout.text(0, 18, 19, 1);
    }
    if (!d->trimmedText(0, 15, 3).isEmpty()) {
        return d->trimmedText(0, 0, 52);
    }
    const auto title = d->trimmedText(0, 18, 33);
    return title.isEmpty() ? d->trimmedText(1, 18, 33) : title;
}

QString Rct2Ticket::passengerName() const
{
    const auto name = d->trimmedText(0, 52, 19);
    // A digit means the cell holds something other than a name, so the result is null rather than
    // a wrong name.
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); }) ? QString() : name;
}

QDateTime Rct2Ticket::outboundDepartureTime() const
{
    return d->journeyTime(6, 1, 7);
}

QDateTime Rct2Ticket::outboundArrivalTime() const
{
    return d->journeyTime(6, 52, 58);
}

QString Rct2Ticket::outboundDepartureStation() const
{
    if (type() == RailPass) {
        return {};
    }
    // A station name that runs into the neighbouring cells is printed as one field of its own.
    const auto fields = d->layout.containedFields(6, 13, 17, 1);
    // Exactly one field is unambiguous. With none or several, the text is cut from the grid at
    // column 12 instead.
    if (fields.size() == 1) {
        const auto text = fields.at(0).text().trimmed();
        return isNullCell(text) ? QString() : text;
    }
    return d->station(6, 12, 18);
}

QString Rct2Ticket::outboundArrivalStation() const
{
    return type() == RailPass ? QString() : d->station(6, 34, 17);
}

QString Rct2Ticket::outboundClass() const
{
    return d->station(6, 66, 5);
}

// The return journey uses the columns of the outbound one, a row further down. Its year is also
// counted from the base date in journeyTime(), not from the outbound date.
QDateTime Rct2Ticket::returnDepartureTime() const
{
    return d->journeyTime(7, 1, 7);
}

QDateTime Rct2Ticket::returnArrivalTime() const
{
    return d->journeyTime(7, 52, 58);
}

QString Rct2Ticket::returnDepartureStation() const
{
    return type() == RailPass ? QString() : d->station(7, 12, 18);
}

QString Rct2Ticket::returnArrivalStation() const
{
    return type() == RailPass ? QString() : d->station(7, 34, 17);
}

QString Rct2Ticket::returnClass() const
{
    return d->station(7, 66, 5);
}

// Gives category and number joined by a blank, or the number alone when no category is printed.
// The running line goes first, since fixed columns would cut through its words. Upgrades are
// accepted here, unlike in coachNumber() and seatNumber().
QString Rct2Ticket::trainNumber() const
{
    const auto ticketType = type();
    if (ticketType != TransportReservation && ticketType != Reservation && ticketType != Upgrade) {
        return {};
    }

    const auto match = d->reservationLineMatch();
    const auto matchedNumber = match.captured(QStringLiteral("train_number"));
    if (!matchedNumber.isEmpty()) {
        const auto category = match.captured(QStringLiteral("train_category"));
        return category.isEmpty() ? matchedNumber : category + QLatin1Char(' ') + matchedNumber;
    }

    const auto category = d->trimmedText(8, 13, 3);
    QString number = d->trimmedText(8, 7, 5);
    // A long train number is printed across the number cell and the one before it.
    if (number.isEmpty() || number.at(0).isDigit()) {
        const auto prefixCell = d->layout.text(8, 1, 6, 1);
        // Walks back over the digits that touch the right edge of the prefix cell: "   123" in
        // front of "45" gives "12345", while "123   " adds nothing.
        int prefixStart = prefixCell.size();
        while (prefixStart > 0 && prefixCell.at(prefixStart - 1).isDigit()) {
            --prefixStart;
        }
        number = QString(prefixCell.midRef(prefixStart) + number).trimmed();
    }
    if (category.isEmpty()) {
        return number.isEmpty() ? QString() : number;
    }
    return category + QLatin1Char(' ') + number;
}

QString Rct2Ticket::coachNumber() const
{
    const auto ticketType = type();
    if (ticketType != TransportReservation && ticketType != Reservation) {
        return {};
    }
    const auto coach = d->reservationLineMatch().captured(QStringLiteral("coach")).trimmed();
    if (!coach.isEmpty()) {
        return coach;
    }
    return d->trimmedText(8, 26, 3);
}

// Asks three sources in turn and takes the first that is not empty: the running line, the seat
// cell of row 8, then the text in rows 9 and 10. There simplified() reduces runs of white space,
// line breaks included, to single blanks.
QString Rct2Ticket::seatNumber() const
{
    const auto ticketType = type();
    if (ticketType != TransportReservation && ticketType != Reservation) {
        return {};
    }
    const auto seat = d->reservationLineMatch().captured(QStringLiteral("seat")).trimmed();
    if (!seat.isEmpty()) {
        return seat;
    }
    const auto cell = d->trimmedText(8, 48, 23);
    if (!cell.isEmpty()) {
        return cell;
    }
    return d->layout.text(9, 32, 19, 2).simplified();
}

}

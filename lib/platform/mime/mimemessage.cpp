#include "mimemessage.h"
#include "mimecontent_p.h"

#include "util/modulelibrary_p.h"

#include <QSet>

namespace Trivaro {

MimeMessage::MimeMessage(std::unique_ptr<MimeContentPrivate> &&dd, QObject *parent)
    : MimeContent(std::move(dd), parent)
{ }

MimeMessage::~MimeMessage() = default;

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The boundaries that the data declares anywhere, in headers of parts and attached messages
// alike: the value after each "boundary=", quoted or not.
QSet<QByteArray> declaredBoundaries(const QByteArray &data)
{
    // RFC 2046 allows at most 70 characters.
    constexpr int maximumBoundaryLength = 70;
    QSet<QByteArray> boundaries;
    const QByteArray key("oundary=");
    for (int pos = data.indexOf(key, 1); pos >= 0; pos = data.indexOf(key, pos + key.size())) {
        const char first = data.at(pos - 1);
        if (first != 'b' && first != 'B') {
            continue;
        }
        int start = pos + key.size();
        int end = start;
        if (start < data.size() && data.at(start) == '"') {
            ++start;
            end = data.indexOf('"', start);
            if (end < 0) {
                continue;
            }
        } else {
            while (end < data.size() && data.at(end) != ';' && data.at(end) != '\n' && !isSpace(data.at(end))) {
                ++end;
            }
        }
        if (end > start && end - start <= maximumBoundaryLength) {
            boundaries.insert(data.mid(start, end - start));
        }
    }
    return boundaries;
}

// GMime builds an object for every part before any of them reaches us, and hostile input holds
// hundreds of thousands. Each part needs a delimiter line and each multipart one closing line,
// so cutting the data before the delimiter line that follows twice as many as a message may
// keep loses nothing that would be kept, and bounds what GMime builds. -1 when nothing is cut.
int cutBeforeSurplusParts(const QByteArray &data, int maximumParts)
{
    const auto boundaries = declaredBoundaries(data);
    if (boundaries.isEmpty()) {
        return -1;
    }
    const qint64 maximumDelimiters = 2 * qint64(maximumParts) + 2;
    qint64 delimiters = 0;
    for (int lineStart = 0; lineStart >= 0 && lineStart < data.size();) {
        int lineEnd = data.indexOf('\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = data.size();
        }
        if (lineEnd - lineStart > 2 && data.at(lineStart) == '-' && data.at(lineStart + 1) == '-') {
            int end = lineEnd;
            while (end > lineStart + 2 && isSpace(data.at(end - 1))) {
                --end;
            }
            if (end - lineStart > 4 && data.at(end - 1) == '-' && data.at(end - 2) == '-') {
                end -= 2;
            }
            if (boundaries.contains(QByteArray::fromRawData(data.constData() + lineStart + 2, end - lineStart - 2))
                && ++delimiters > maximumDelimiters) {
                return lineStart;
            }
        }
        lineStart = lineEnd + 1;
    }
    return -1;
}

}

static bool hasHeaderBlockAndBody(const QByteArray &data, int headerStart)
{
    if (headerStart >= data.size() || data.at(headerStart) == '\n') {
        return false;
    }
    const int separator = data.indexOf("\n\n", headerStart);
    return separator >= 0 && separator + 2 < data.size();
}

MimeMessage *MimeMessage::fromData(const QByteArray &data, QObject *parent)
{
    QByteArray normalized = data;
    normalized.replace("\r\n", "\n");

    const bool isMbox = normalized.startsWith("From ");
    int headerStart = 0;
    if (isMbox) {
        headerStart = normalized.indexOf('\n');
        if (headerStart < 0) {
            return nullptr;
        }
        ++headerStart;
    }
    if (!hasHeaderBlockAndBody(normalized, headerStart)) {
        return nullptr;
    }

    const int cut = cutBeforeSurplusParts(normalized, MaximumPartCount);
    if (cut >= 0) {
        normalized.truncate(cut);
    }

    // Looked up once: the module stays loaded for the process.
    static const auto parse = Internal::moduleFunction<Internal::MimeMessageParser>("mime", TRIVARO_MIME_PARSER_ENTRY);
    std::unique_ptr<Internal::MimePartSource> message(parse ? parse(normalized, isMbox) : nullptr);
    if (!message) {
        return nullptr;
    }
    MimePartBudget budget(MaximumPartCount);
    return MimeContentPrivate::createMessage(std::move(message), nullptr, parent, 0, budget);
}

}

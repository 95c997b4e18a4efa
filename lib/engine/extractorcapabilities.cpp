/*
 * Builds a plain text report of versions and features from a table of labels and values, one line
 * per row.
 */
#include "extractorcapabilities.h"

#include "barcode/zxingreader_p.h"
#include "engine/extractorrepository.h"

#include <QtGlobal>

#include <utility>

using namespace Trivaro;

// The poppler and libical versions are the ones the build found (lib/CMakeLists.txt).
QString ExtractorCapabilities::capabilitiesString()
{
    // The Qt version is the one compiled against, not the one loaded at run time. The extractor
    // count comes from a repository created just for this row.
    const std::pair<const char *, QString> lines[] = {
        { "Engine version", QStringLiteral(TRIVARO_VERSION_STRING) },
        { "Qt version", QStringLiteral(QT_VERSION_STR) },
        { "HTML support", QStringLiteral("libxml2") },
        { "PDF support", QStringLiteral("poppler (" TRIVARO_POPPLER_VERSION_STRING ")") },
        { "iCal support", QStringLiteral("libical (" TRIVARO_LIBICAL_VERSION_STRING ")") },
        { "Barcode decoder", QLatin1String("ZXing (") + ZxingReader::version() + QLatin1Char(')') },
        { "Phone number decoder", QStringLiteral("not available") },
        { "Extractors", QString::number(ExtractorRepository().extractors().size()) },
    };
    QString text;
    for (const auto &[label, value] : lines) {
        // "Qt version" has 10 characters and gets 10 blanks; "Phone number decoder" fills all 20.
        // A longer label would not be cut and would push its colon out of line.
        text += QString::fromLatin1(label).leftJustified(20) + QLatin1String(": ") + value + QLatin1Char('\n');
    }
    return text;
}

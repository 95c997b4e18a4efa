/*
 * Maps reservations, passes, documents and custom data to entries of one ZIP archive, and back.
 * open() creates the archive object over the device or the file name; reads, listings and writes
 * go through it until close() destroys it. Names from callers and names found in the archive are
 * checked before they become part of a path, while the file name of a new document is rewritten to
 * fit. Before open(), reads and listings give empty results and writes return false.
 */
#include "file.h"

#include "bundlename_p.h"
#include "datatypes/creativework.h"
#include "jsonld/jsonlddocument.h"
#include "platform/archive/ziparchive_p.h"
#include "platform/pass/pass.h"
#include "util/logging_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <functional>

using namespace Trivaro;
using Trivaro::Archive::ZipArchive;

namespace {

// Together these give the layout: reservations/ID.json, passes/TYPE/SERIAL.pkpass,
// documents/ID/meta.json beside the document's own file, and custom/SCOPE/ID. Bundles already
// written are no longer found under a changed name.
const QLatin1String ReservationsDirectory("reservations");
const QLatin1String PassesDirectory("passes");
const QLatin1String DocumentsDirectory("documents");
const QLatin1String CustomDirectory("custom");
const QLatin1String JsonSuffix(".json");
const QLatin1String PassSuffix(".pkpass");
const QLatin1String MetaDataFileName("meta.json");

// What a caller-given name is meant to be, for the warning that refuses it.
bool checkSegment(const QString &name, const char *what)
{
    if (BundleName::isSafeSegment(name)) {
        return true;
    }
    // Only the kind of name is logged, not the name itself, which can contain control characters.
    qCWarning(generalLogCategory) << "Refusing an unsafe bundle name for" << what;
    return false;
}

bool checkIdentifier(const QString &name, const char *what)
{
    if (BundleName::isIdentifier(name)) {
        return true;
    }
    qCWarning(generalLogCategory) << "Refusing an unsafe bundle name for" << what;
    return false;
}

// A pass id is a pass type identifier and a safe segment, the encoded serial number.
bool isPassId(const QString &passId)
{
    // Splits at the first slash: "pass.example/QS8x" gives "pass.example" and "QS8x". No slash
    // gives -1 and a leading one 0, and both are refused. A second slash stays in the right-hand
    // part, where the segment check refuses it.
    const int slash = passId.indexOf(QLatin1Char('/'));
    return slash > 0 && BundleName::isIdentifier(QStringView(passId).left(slash))
        && BundleName::isSafeSegment(QStringView(passId).mid(slash + 1));
}

bool checkPassId(const QString &passId)
{
    if (isPassId(passId)) {
        return true;
    }
    qCWarning(generalLogCategory) << "Refusing an unsafe bundle name for" << "pass id";
    return false;
}

// Names found in the bundle keep only the ones a caller could have given; one warning per listing.
class NameFilter
{
public:
    // The count is reported when the filter goes out of scope, so a listing keeps one filter for
    // its whole run, outside its loops.
    ~NameFilter()
    {
        if (m_skipped > 0) {
            qCWarning(generalLogCategory) << "Skipped bundle entries with unsafe names:" << m_skipped;
        }
    }
    bool accept(bool safe)
    {
        m_skipped += safe ? 0 : 1;
        return safe;
    }

private:
    int m_skipped = 0;
};

QByteArray toJsonText(const QVariant &value)
{
    return QJsonDocument(JsonLdDocument::toJson(value)).toJson(QJsonDocument::Indented);
}

}

namespace Trivaro {

class FilePrivate
{
public:
    QString fileName;
    // Not owned. When set, open() uses it, and fileName then only serves as text in the warning.
    QIODevice *device = nullptr;
    // Null before the first open() and after close(). After a failed open() it is set but not
    // open, so a non-null pointer does not prove success.
    std::unique_ptr<ZipArchive> archive;

    // The entry at @p path, or null (with a debug line @p notFound) when it is missing.
    QByteArray read(const QString &path, qint64 maximumSize, const std::function<void()> &notFound) const;
    // A reservation or meta data file: one JSON-LD object, or an array of exactly one.
    QVariant readJsonLd(const QString &path, const char *what, const QString &id, const std::function<void()> &notFound) const;
    bool write(const QString &path, const QByteArray &data);
};

}

// The caller decides how a missing entry is logged: documentData() warns, because the meta data
// names that file, while the other readers write a debug line.
QByteArray FilePrivate::read(const QString &path, qint64 maximumSize, const std::function<void()> &notFound) const
{
    if (!archive) {
        return {};
    }
    if (!archive->hasFile(path)) {
        notFound();
        return {};
    }
    const QByteArray data = archive->readFile(path, maximumSize);
    // Null counts as a failed read; an empty but non-null array is passed on as the content of a
    // zero-byte entry.
    if (data.isNull()) {
        qCWarning(generalLogCategory) << "Unreadable bundle entry:" << archive->errorString();
    }
    return data;
}

QVariant FilePrivate::readJsonLd(const QString &path, const char *what, const QString &id, const std::function<void()> &notFound) const
{
    // A missing entry or malformed JSON gives a null document, which is neither object nor array,
    // so both end in the null variant at the bottom.
    const QJsonDocument document = QJsonDocument::fromJson(read(path, File::MaximumJsonSize, notFound));
    if (document.isObject()) {
        return JsonLdDocument::fromJsonSingular(document.object());
    }
    if (document.isArray()) {
        const auto values = JsonLdDocument::fromJson(document.array());
        // An array is judged by the number of values fromJson() returned: with none or with two,
        // nothing is picked and the result is null.
        if (values.size() == 1) {
            return values.first();
        }
        qCWarning(generalLogCategory) << what << id << "contains" << values.size() << "elements!";
    }
    return {};
}

bool FilePrivate::write(const QString &path, const QByteArray &data)
{
    return archive && archive->writeFile(path, data);
}

File::File()
    : d(std::make_unique<FilePrivate>())
{
}

File::File(const QString &fileName)
    : File()
{
    d->fileName = fileName;
}

File::File(QIODevice *device)
    : File()
{
    d->device = device;
}

// The moves and the destructor are defined here because unique_ptr needs the complete FilePrivate
// to delete it, and the header only declares that class. Assigning destroys the target's former
// private data together with any archive it still held.
File::File(File &&other) noexcept = default;
File &File::operator=(File &&other) noexcept = default;

File::~File()
{
    close();
}

void File::setFileName(const QString &fileName)
{
    d->fileName = fileName;
}

bool File::open(OpenMode mode)
{
    // An archive from an earlier open() is destroyed by this assignment, before open() is called
    // on the new one. If opening fails the object is kept, as errorString() takes the reason from
    // it.
    d->archive = d->device ? std::make_unique<ZipArchive>(d->device) : std::make_unique<ZipArchive>(d->fileName);
    if (!d->archive->open(mode == Read ? ZipArchive::Mode::Read : ZipArchive::Mode::Write)) {
        qCWarning(generalLogCategory) << d->archive->errorString() << d->fileName;
        return false;
    }
    return true;
}

QString File::errorString() const
{
    // After close() the archive is gone and this returns a null string, so the reason for a failed
    // open() has to be read before that.
    if (!d->archive || d->archive->isOpen()) {
        return {};
    }
    return d->archive->errorString();
}

void File::close()
{
    // A moved-from File has no private data left.
    if (d) {
        d->archive.reset();
    }
}

QStringList File::reservations() const
{
    QStringList ids;
    if (!d->archive) {
        return ids;
    }
    NameFilter filter;
    for (const QString &name : d->archive->fileNames(ReservationsDirectory)) {
        // Entries with another suffix are passed over without counting as unsafe. "a.json" gives
        // the id "a"; ".json" gives an empty id, which the filter refuses.
        if (name.endsWith(JsonSuffix)) {
            const QString id = name.chopped(JsonSuffix.size());
            if (filter.accept(BundleName::isSafeSegment(id))) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

QVariant File::reservation(const QString &id) const
{
    if (!checkSegment(id, "reservation id")) {
        return {};
    }
    const QString path = ReservationsDirectory + QLatin1Char('/') + id + JsonSuffix;
    return d->readJsonLd(path, "reservation file for", id, [&id] { qCDebug(generalLogCategory) << "reservation not found" << id; });
}

QString File::addReservation(const QVariant &reservation)
{
    // Without braces the id is 36 hexadecimal digits and hyphens, which form a valid path segment.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return addReservation(id, reservation) ? id : QString();
}

bool File::addReservation(const QString &id, const QVariant &reservation)
{
    // The check stands first, so for a refused id nothing is serialised or written.
    return checkSegment(id, "reservation id") && d->write(ReservationsDirectory + QLatin1Char('/') + id + JsonSuffix, toJsonText(reservation));
}

QString File::passId(const Wallet::Pass *pass)
{
    return pass ? passId(pass->passTypeIdentifier(), pass->serialNumber()) : QString();
}

QString File::passId(const QString &passTypeIdentifier, const QString &serialNumber)
{
    // Empty parts return quietly; only an identifier with unfit characters causes a warning.
    if (passTypeIdentifier.isEmpty() || serialNumber.isEmpty() || !checkIdentifier(passTypeIdentifier, "pass type identifier")) {
        return {};
    }
    // The URL-safe alphabet keeps the serial number one path segment.
    const QByteArray encoded = serialNumber.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
    // Type "pass.example" with serial number "A/1" gives "pass.example/QS8x": the slash in the
    // serial number is encoded away, so the one left separates the two parts, as isPassId()
    // expects.
    return passTypeIdentifier + QLatin1Char('/') + QString::fromLatin1(encoded);
}

QStringList File::passes() const
{
    QStringList ids;
    if (!d->archive) {
        return ids;
    }
    NameFilter filter;
    for (const QString &type : d->archive->directoryNames(PassesDirectory)) {
        // A refused type directory counts once, however many passes it holds, and is never listed
        // itself.
        if (!filter.accept(BundleName::isIdentifier(type))) {
            continue;
        }
        for (const QString &name : d->archive->fileNames(PassesDirectory + QLatin1Char('/') + type)) {
            if (!name.endsWith(PassSuffix)) {
                continue;
            }
            const QString serial = name.chopped(PassSuffix.size());
            if (filter.accept(BundleName::isSafeSegment(serial))) {
                ids.push_back(type + QLatin1Char('/') + serial);
            }
        }
    }
    return ids;
}

QByteArray File::passData(const QString &passId) const
{
    if (!checkPassId(passId)) {
        return {};
    }
    // The slash inside the id becomes the directory level between type and serial number.
    return d->read(PassesDirectory + QLatin1Char('/') + passId + PassSuffix, MaximumDataSize,
                   [&passId] { qCDebug(generalLogCategory) << "pass not found" << passId; });
}

bool File::addPass(const Wallet::Pass *pass, const QByteArray &rawData)
{
    // A null pass, or one lacking a type or serial number, gives a null id, which checkPassId()
    // refuses with a warning.
    return addPass(passId(pass), rawData);
}

bool File::addPass(const QString &passId, const QByteArray &rawData)
{
    return checkPassId(passId) && d->write(PassesDirectory + QLatin1Char('/') + passId + PassSuffix, rawData);
}

QStringList File::documents() const
{
    QStringList ids;
    if (!d->archive) {
        return ids;
    }
    NameFilter filter;
    // Lists directories without looking inside, so an id can appear here although documentInfo()
    // finds no meta data for it.
    for (const QString &id : d->archive->directoryNames(DocumentsDirectory)) {
        if (filter.accept(BundleName::isSafeSegment(id))) {
            ids.push_back(id);
        }
    }
    return ids;
}

QVariant File::documentInfo(const QString &id) const
{
    if (!checkSegment(id, "document id")) {
        return {};
    }
    const QString path = DocumentsDirectory + QLatin1Char('/') + id + QLatin1Char('/') + MetaDataFileName;
    return d->readJsonLd(path, "document meta data for", id,
                         [&id] { qCDebug(generalLogCategory) << "document meta data not found" << id; });
}

QByteArray File::documentData(const QString &id) const
{
    const QVariant info = documentInfo(id);
    // The file name is known only from the meta data, so without that the document cannot be read
    // even if its entry exists.
    if (!JsonLd::canConvert<CreativeWork>(info)) {
        return {};
    }
    // The name comes from the bundle: it must not lead out of the document's directory.
    const QString fileName = JsonLd::convert<CreativeWork>(info).name();
    // The name is used as stored, not normalised again: addDocument() wrote the normalised name
    // into the meta data, so both sides arrive at the same entry.
    if (!checkSegment(fileName, "document file name")) {
        return {};
    }
    return d->read(DocumentsDirectory + QLatin1Char('/') + id + QLatin1Char('/') + fileName, MaximumDataSize,
                   [&] { qCWarning(generalLogCategory) << "document data not found" << id << fileName; });
}

QString File::normalizeDocumentFileName(const QString &name)
{
    // Without a slash lastIndexOf() gives -1, and mid(0) keeps the whole name. "a/b c?.pdf"
    // becomes "b_c_.pdf".
    QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    for (QChar &c : fileName) {
        // A backslash is replaced, not treated as a separator: "C:\a.txt" becomes "C:_a.txt".
        if (c == QLatin1Char('?') || c == QLatin1Char('*') || c == QLatin1Char(' ') || c == QLatin1Char('\\')
            || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    // Tested last, on the final name. "meta.json" is reserved because the document lies in the
    // same directory as its meta data and would claim the same path.
    if (fileName.isEmpty() || fileName == MetaDataFileName || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
        return QStringLiteral("file");
    }
    return fileName;
}

bool File::addDocument(const QString &id, const QVariant &docInfo, const QByteArray &docData)
{
    if (!JsonLd::canConvert<CreativeWork>(docInfo)) {
        qCWarning(generalLogCategory) << "Invalid document meta data" << docInfo;
        return false;
    }
    // checkSegment() would refuse an empty id as well; this branch gives it a warning of its own.
    if (id.isEmpty()) {
        qCWarning(generalLogCategory) << "Trying to add a document with an empty identifier!";
        return false;
    }
    if (!checkSegment(id, "document id")) {
        return false;
    }
    const QString fileName = normalizeDocumentFileName(JsonLdDocument::readProperty(docInfo, "name").toString());
    QVariant info = docInfo;
    // The stored name must equal the entry's name, because documentData() builds the path from it.
    JsonLdDocument::writeProperty(info, "name", fileName);
    const QString directory = DocumentsDirectory + QLatin1Char('/') + id + QLatin1Char('/');
    const bool infoWritten = d->write(directory + MetaDataFileName, toJsonText(info));
    // The write stands before the && so that the data is attempted even when the meta data failed.
    // True needs both, and false can leave one of the two entries behind.
    return d->write(directory + fileName, docData) && infoWritten;
}

QStringList File::listCustomData(const QString &scope) const
{
    QStringList ids;
    // Without an archive the scope is not checked, so no warning appears. A refused scope gives
    // the same empty list.
    if (!d->archive || !checkIdentifier(scope, "custom data scope")) {
        return ids;
    }
    NameFilter filter;
    // Custom entries carry no suffix: the entry's name is the id, exactly as customData() takes
    // it.
    for (const QString &id : d->archive->fileNames(CustomDirectory + QLatin1Char('/') + scope)) {
        if (filter.accept(BundleName::isSafeSegment(id))) {
            ids.push_back(id);
        }
    }
    return ids;
}

QByteArray File::customData(const QString &scope, const QString &id) const
{
    if (!checkIdentifier(scope, "custom data scope") || !checkSegment(id, "custom data id")) {
        return {};
    }
    return d->read(CustomDirectory + QLatin1Char('/') + scope + QLatin1Char('/') + id, MaximumDataSize,
                   [&] { qCDebug(generalLogCategory) << "custom data not found" << scope << id; });
}

bool File::addCustomData(const QString &scope, const QString &id, const QByteArray &data)
{
    // The scope is a directory of its own, so the same id in two scopes names two separate
    // entries. The data is stored as given.
    return checkIdentifier(scope, "custom data scope") && checkSegment(id, "custom data id")
        && d->write(CustomDirectory + QLatin1Char('/') + scope + QLatin1Char('/') + id, data);
}

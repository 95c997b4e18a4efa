// Bundle files: the input is opened as a bundle; every reservation, pass, document and the custom
// data of every scope are listed and read, and so is every entry through the archive layer.
#include "fuzzsetup.h"

#include "export/file.h"
#include "platform/archive/ziparchive_p.h"

#include <QBuffer>
#include <QJsonDocument>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

static void readBundle(const QByteArray &input)
{
    QBuffer buffer;
    buffer.setData(input);
    File file(&buffer);
    if (!file.open(File::Read)) {
        return;
    }
    for (const QString &id : file.reservations()) {
        (void)file.reservation(id);
    }
    for (const QString &id : file.passes()) {
        (void)file.passData(id);
    }
    for (const QString &id : file.documents()) {
        (void)file.documentInfo(id);
        (void)file.documentData(id);
    }
    Archive::ZipArchive archive(&buffer);
    if (!archive.open(Archive::ZipArchive::Mode::Read)) {
        return;
    }
    for (const QString &scope : archive.directoryNames(QStringLiteral("custom"))) {
        for (const QString &id : file.listCustomData(scope)) {
            (void)file.customData(scope, id);
        }
    }
}

// Every file of the archive, directory by directory; a deep tree is walked without recursion.
static void readArchive(const QByteArray &input)
{
    QBuffer buffer;
    buffer.setData(input);
    Archive::ZipArchive archive(&buffer);
    if (!archive.open(Archive::ZipArchive::Mode::Read)) {
        return;
    }
    QStringList pending {QString()};
    for (int visited = 0; !pending.isEmpty() && visited < 10000; ++visited) {
        const QString directory = pending.takeLast();
        const QString prefix = directory.isEmpty() ? QString() : directory + QLatin1Char('/');
        for (const QString &name : archive.fileNames(directory)) {
            (void)archive.readFile(prefix + name, 1 << 20);
        }
        for (const QString &name : archive.directoryNames(directory)) {
            pending.push_back(prefix + name);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    readBundle(input);
    readArchive(input);
    return 0;
}

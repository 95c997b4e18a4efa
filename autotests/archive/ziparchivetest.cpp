/*
 * Exercises ZipArchive by writing archives and reading them back, and by opening archives that
 * ZipBuilder puts together with misleading sizes, odd names or duplicate entries. Target lets one
 * test run over a file or a memory buffer, and openForReading prepares a buffer and an opened
 * reader in one step. Archives work on storage that the tests own, so a buffer is declared before
 * the archive using it. Writing ends with close() before the bytes are inspected or opened again.
 * Failures show as false or a null QByteArray, and several tests check the error string along with
 * them.
 */
#include "platform/archive/ziparchive_p.h"

#include "support/zipbuilder.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Trivaro;
using namespace Trivaro::Archive;
using Trivaro::Test::ZipBuilder;

Q_DECLARE_METATYPE(ZipArchive::Mode)

namespace {

// One archive reached either through a file name or through a buffer.
class Target
{
public:
    // The file name stays empty for the buffer case, and the other methods tell the two cases
    // apart by that alone. The file is not created here: a test that starts by writing relies on
    // the archive to create it.
    explicit Target(bool onFile)
    {
        if (onFile) {
            m_fileName = m_dir.path() + QStringLiteral("/archive.zip");
        }
    }
    // Each call makes a fresh archive object over the same storage, so what one archive wrote
    // reaches the next only through the stored bytes. The buffer is handed over by address, so the
    // target has to outlive the archives it gives out.
    std::unique_ptr<ZipArchive> archive()
    {
        return m_fileName.isEmpty() ? std::make_unique<ZipArchive>(&m_buffer) : std::make_unique<ZipArchive>(m_fileName);
    }
    // For a file the bytes are read anew from disk, so an archive has to be closed before its
    // output can be relied on here.
    QByteArray bytes() const
    {
        if (m_fileName.isEmpty()) {
            return m_buffer.data();
        }
        QFile file(m_fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Puts existing content in place before an archive is opened on it. In the file case the local
    // QFile closes at the end of its block, which flushes the bytes before archive() is used.
    void setBytes(const QByteArray &bytes)
    {
        if (m_fileName.isEmpty()) {
            m_buffer.setData(bytes);
        } else {
            QFile file(m_fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }

private:
    // Deletes the directory, with the archive file in it, when the target goes out of scope.
    QTemporaryDir m_dir;
    QString m_fileName;
    QBuffer m_buffer;
};

// The buffer belongs to the caller because the returned archive keeps reading from it; declare it
// before the archive so that it is destroyed after it. It must not be open yet, as QBuffer ignores
// setData() on an open buffer. A failed open is logged and gives a null pointer, which callers
// check before going on.
std::unique_ptr<ZipArchive> openForReading(QBuffer &buffer, const QByteArray &bytes)
{
    buffer.setData(bytes);
    auto archive = std::make_unique<ZipArchive>(&buffer);
    if (!archive->open(ZipArchive::Mode::Read)) {
        qWarning() << archive->errorString();
        return {};
    }
    return archive;
}

}

// The tests share no members, so each builds its own storage and can run alone. A slot ending in
// _data fills the table for the test of the same name, which QtTest then runs once per row.
class ZipArchiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testRoundTrip_data()
    {
        QTest::addColumn<bool>("onFile");
        QTest::newRow("file") << true;
        QTest::newRow("buffer") << false;
    }
    void testRoundTrip()
    {
        QFETCH(bool, onFile);
        Target target(onFile);
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once. The 12 bytes are the 11 written out plus the literal's own
        // terminating zero, so zeros at both ends have to survive.
        const QByteArray binary("\0\x01\xff\x80 binary", 12);
        {
            // The inner block destroys the writer before the reader is made, so nothing held in
            // the first object can help the second.
            auto archive = target.archive();
            QVERIFY(archive->open(ZipArchive::Mode::Write));
            QVERIFY(archive->errorString().isNull());
            QVERIFY(archive->writeFile(QStringLiteral("top.txt"), "at the top"));
            QVERIFY(archive->writeFile(QStringLiteral("a/one.json"), "{}"));
            QVERIFY(archive->writeFile(QStringLiteral("a/b/two.bin"), binary));
            QVERIFY(archive->writeFile(QStringLiteral("a/empty"), QByteArray()));
            // Only the file is written; c, c/d and c/d/e get no entries of their own. The reader
            // has to derive them from this path, which the checks on c below rely on.
            QVERIFY(archive->writeFile(QStringLiteral("c/d/e/deep"), QByteArray(100000, 'x')));
            QVERIFY(archive->writeFile(QStringLiteral("\u00e9t\u00e9/caf\u00e9.txt"), "utf-8"));
            QVERIFY(archive->close());
        }

        auto archive = target.archive();
        QVERIFY(archive->open(ZipArchive::Mode::Read));
        QVERIFY(archive->errorString().isNull());
        // An empty directory name stands for the top level.
        QCOMPARE(archive->fileNames(QString()), QStringList {QStringLiteral("top.txt")});
        // Names come in the order in which they first appear in the archive, and a directory
        // shared by several files is given once: a is seen three times but listed once.
        QCOMPARE(archive->directoryNames(QString()), (QStringList {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("\u00e9t\u00e9")}));
        // The order is that of writing, not the alphabet: one.json comes before empty. The file
        // a/b/two.bin is left out because only direct children count.
        QCOMPARE(archive->fileNames(QStringLiteral("a")), (QStringList {QStringLiteral("one.json"), QStringLiteral("empty")}));
        QCOMPARE(archive->directoryNames(QStringLiteral("a")), QStringList {QStringLiteral("b")});
        QCOMPARE(archive->directoryNames(QStringLiteral("c")), QStringList {QStringLiteral("d")});
        QVERIFY(archive->fileNames(QStringLiteral("c")).isEmpty());
        QVERIFY(archive->fileNames(QStringLiteral("missing")).isEmpty());

        QCOMPARE(archive->readFile(QStringLiteral("a/b/two.bin"), 1000), binary);
        // The limit equals the size of the content here, so it is inclusive.
        QCOMPARE(archive->readFile(QStringLiteral("c/d/e/deep"), 100000), QByteArray(100000, 'x'));
        QCOMPARE(archive->readFile(QStringLiteral("\u00e9t\u00e9/caf\u00e9.txt"), 100), QByteArray("utf-8"));
        // An empty file has to differ from a failed read: it gives an empty but non-null array,
        // while the missing file below gives a null one.
        const QByteArray empty = archive->readFile(QStringLiteral("a/empty"), 100);
        QVERIFY(!empty.isNull());
        QVERIFY(empty.isEmpty());
        QVERIFY(archive->hasFile(QStringLiteral("a/one.json")));
        // A directory is not a file, whether it is asked for with or without the trailing slash.
        QVERIFY(!archive->hasFile(QStringLiteral("a")));
        QVERIFY(!archive->hasFile(QStringLiteral("a/")));

        QVERIFY(archive->readFile(QStringLiteral("a/missing"), 100).isNull());
        QVERIFY(!archive->errorString().isEmpty());
    }

    // Equal contents give equal archives: no time, owner or host detail gets into an entry.
    void testEntryAttributes()
    {
        QBuffer buffer;
        ZipArchive archive(&buffer);
        QVERIFY(archive.open(ZipArchive::Mode::Write));
        QVERIFY(archive.writeFile(QStringLiteral("dir/file.json"), "{\"a\": 1}"));
        QVERIFY(archive.writeFile(QStringLiteral("other"), QByteArray(5000, 'y')));
        QVERIFY(archive.close());

        const auto entries = Test::readZipDirectory(buffer.data());
        QCOMPARE(entries.size(), 2);
        for (const auto &entry : entries) {
            // In the ZIP format the value 3 marks a Unix host, which gives the upper 16 bits of
            // the external attributes their meaning as a Unix file mode. The octal 0100644 is a
            // regular file that its owner may write and others may only read.
            QCOMPARE(entry.madeByOperatingSystem, 3);
            QCOMPARE(entry.externalAttributes >> 16, 0100644u);
            QCOMPARE(entry.dosDate, ZipArchive::EntryDosDate);
            QCOMPARE(entry.dosTime, ZipArchive::EntryDosTime);
            // Extra fields are where ZIP tools put finer time stamps and owner ids. An entry has
            // one such field in the central directory and one in its local header, so both lengths
            // are checked.
            QCOMPARE(entry.extraFieldLength, 0);
            QCOMPARE(entry.localExtraFieldLength, 0);
        }

        // Repeats the same calls on a new object and compares the complete bytes, which also
        // covers parts of the archive that the loop above does not look at.
        QBuffer again;
        ZipArchive second(&again);
        QVERIFY(second.open(ZipArchive::Mode::Write));
        QVERIFY(second.writeFile(QStringLiteral("dir/file.json"), "{\"a\": 1}"));
        QVERIFY(second.writeFile(QStringLiteral("other"), QByteArray(5000, 'y')));
        QVERIFY(second.close());
        QCOMPARE(again.data(), buffer.data());
    }

    // The later content wins, but the entry keeps the place of the first write: name is still
    // listed before other. The directory holds two entries after three writes, so the first
    // version is not merely hidden behind a second entry of the same name.
    void testSecondWriteReplacesEntry()
    {
        QBuffer buffer;
        ZipArchive archive(&buffer);
        QVERIFY(archive.open(ZipArchive::Mode::Write));
        QVERIFY(archive.writeFile(QStringLiteral("a/name"), "first"));
        QVERIFY(archive.writeFile(QStringLiteral("a/other"), "other"));
        QVERIFY(archive.writeFile(QStringLiteral("a/name"), "second"));
        QVERIFY(archive.close());

        QCOMPARE(Test::readZipDirectory(buffer.data()).size(), 2);
        QBuffer reading;
        auto read = openForReading(reading, buffer.data());
        QVERIFY(read);
        QCOMPARE(read->fileNames(QStringLiteral("a")), (QStringList {QStringLiteral("name"), QStringLiteral("other")}));
        QCOMPARE(read->readFile(QStringLiteral("a/name"), 100), QByteArray("second"));
    }

    void testWriteModeTruncates_data()
    {
        QTest::addColumn<bool>("onFile");
        QTest::addColumn<bool>("empty");
        QTest::newRow("file") << true << false;
        QTest::newRow("buffer") << false << false;
        QTest::newRow("file, no entries") << true << true;
        QTest::newRow("buffer, no entries") << false << true;
    }
    void testWriteModeTruncates()
    {
        QFETCH(bool, onFile);
        QFETCH(bool, empty);
        Target target(onFile);
        // The old content is a complete archive followed by 5000 bytes that belong to none, so
        // both a surviving entry and a surviving tail can be noticed.
        target.setBytes(ZipBuilder().add("old", QByteArray(20000, 'o')).build() + QByteArray(5000, 'g'));
        {
            auto archive = target.archive();
            QVERIFY(archive->open(ZipArchive::Mode::Write));
            // Without entries no write takes place between open() and close(), yet the old content
            // must still go and a valid empty archive must be left.
            if (!empty) {
                QVERIFY(archive->writeFile(QStringLiteral("new"), "new"));
            }
            QVERIFY(archive->close());
        }
        // The 5000 trailing bytes alone would break this bound if they were left in place.
        QVERIFY(target.bytes().size() < 1000);
        auto archive = target.archive();
        QVERIFY(archive->open(ZipArchive::Mode::Read));
        QCOMPARE(archive->fileNames(QString()), empty ? QStringList() : QStringList {QStringLiteral("new")});
    }

    // An archive does not take over a device that is already open: it writes from the current
    // position, leaves what is in front alone and does not close the device afterwards.
    void testOpenDeviceIsUsedAsItIs()
    {
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        buffer.write("head");
        {
            ZipArchive archive(&buffer);
            QVERIFY(archive.open(ZipArchive::Mode::Write));
            QVERIFY(archive.writeFile(QStringLiteral("x"), "x"));
            QVERIFY(archive.close());
        }
        QVERIFY(buffer.isOpen());
        // The four bytes of head stay, and the signature of the first ZIP record follows directly
        // at offset 4.
        QVERIFY(buffer.data().startsWith("headPK"));

        // The open mode set by the caller counts too: a device opened only for reading is refused
        // for writing instead of being reopened.
        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        ZipArchive archive(&readOnly);
        QVERIFY(!archive.open(ZipArchive::Mode::Write));
        QVERIFY(!archive.errorString().isEmpty());
    }

    // Directories are known from their own entries and from the files in them alike.
    void testDirectoryListing_data()
    {
        QTest::addColumn<bool>("directoryEntries");
        QTest::newRow("with directory entries") << true;
        QTest::newRow("without directory entries") << false;
    }
    void testDirectoryListing()
    {
        QFETCH(bool, directoryEntries);
        ZipBuilder builder;
        if (directoryEntries) {
            // The names are given with and without a trailing slash, but are expected back without
            // one. The directory passes/empty has no file in it, so only its own entry makes it
            // known.
            builder.addDirectory("passes").addDirectory("passes/one.example").addDirectory("passes/empty").addDirectory("documents/");
        }
        builder.add("passes/one.example/a.pkpass", "a").add("passes/two/b.pkpass", "b").add("passes/one.example/c.pkpass", "c");
        QBuffer buffer;
        auto archive = openForReading(buffer, builder.build());
        QVERIFY(archive);

        QStringList passDirectories {QStringLiteral("one.example"), QStringLiteral("two")};
        QStringList topDirectories {QStringLiteral("passes")};
        if (directoryEntries) {
            // Follows the order of first appearance: the directory entries name one.example and
            // then empty, and two is first met later, in the path of b.pkpass. Without these
            // entries, one.example is directly followed by two.
            passDirectories.insert(1, QStringLiteral("empty"));
            topDirectories.push_back(QStringLiteral("documents"));
        }
        QCOMPARE(archive->directoryNames(QString()), topDirectories);
        QCOMPARE(archive->directoryNames(QStringLiteral("passes")), passDirectories);
        QCOMPARE(archive->fileNames(QStringLiteral("passes/one.example")), (QStringList {QStringLiteral("a.pkpass"), QStringLiteral("c.pkpass")}));
        QVERIFY(archive->fileNames(QStringLiteral("passes")).isEmpty());
        QVERIFY(archive->directoryNames(QStringLiteral("passes/two")).isEmpty());
    }

    // Names are taken as they are, for the callers to judge; nothing walks up or down a tree.
    void testNamesAreNotNormalized()
    {
        // The name has 20000 levels and 40004 bytes, which still fits the 16-bit name length of a
        // ZIP entry.
        const QByteArray deep = QByteArray("a/").repeated(20000) + "leaf";
        QBuffer buffer;
        auto archive = openForReading(buffer,
                                      ZipBuilder()
                                          .add("../escape", "1")
                                          .add("dir//double", "2")
                                          .add("/absolute", "3")
                                          .add("dir/./dot", "4")
                                          .add(deep, "5")
                                          .add("dir/first", "first")
                                          .add("dir/first", "duplicate")
                                          .build());
        QVERIFY(archive);
        // The directory name is the text before the first slash, so /absolute gives an empty name
        // between dir and a.
        QCOMPARE(archive->directoryNames(QString()), (QStringList {QStringLiteral(".."), QStringLiteral("dir"), QString(), QStringLiteral("a")}));
        // The doubled slash gives an empty directory name and the single dot remains a name of its
        // own.
        QCOMPARE(archive->directoryNames(QStringLiteral("dir")), (QStringList {QString(), QStringLiteral(".")}));
        // Of two entries with the same name, the first is the one that is listed and read; the
        // second adds nothing to the list.
        QCOMPARE(archive->fileNames(QStringLiteral("dir")), QStringList {QStringLiteral("first")});
        QCOMPARE(archive->readFile(QStringLiteral("dir/first"), 100), QByteArray("first"));
        QCOMPARE(archive->readFile(QStringLiteral("../escape"), 100), QByteArray("1"));
        QCOMPARE(archive->readFile(QString::fromLatin1(deep), 100), QByteArray("5"));
        QVERIFY(archive->readFile(QStringLiteral("absolute"), 100).isNull());
        // Cutting five characters removes /leaf, which leaves the directory name without its
        // trailing slash.
        QCOMPARE(archive->fileNames(QString::fromLatin1(deep.left(deep.size() - 5))), QStringList {QStringLiteral("leaf")});
    }

    void testSizeLimit_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<qint64>("maximumSize");
        QTest::addColumn<bool>("readable");

        const QByteArray data(1000, 'z');
        // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
        QTest::newRow("at the limit") << ZipBuilder().add("f", data).build() << qint64(1000) << true;
        QTest::newRow("over the limit") << ZipBuilder().add("f", data).build() << qint64(999) << false;
        QTest::newRow("stored, over the limit") << ZipBuilder().addEntry({"f", data, false}).build() << qint64(999) << false;

        // Expands to 4 MiB while declaring 10 bytes. The declared size is below the limit of 4096,
        // so a check of that number alone would let the entry through; the size of the actual data
        // has to count.
        ZipBuilder::Entry understated {"f", QByteArray(1 << 22, '\0')};
        understated.declaredSize = 10;
        QTest::newRow("declared size understated") << ZipBuilder().addEntry(understated).build() << qint64(4096) << false;
        ZipBuilder::Entry overstated {"f", "small"};
        // Declares almost 4 GiB for five bytes of content. The entry stays readable, so the
        // declared size must neither cause a refusal nor decide how much is returned.
        overstated.declaredSize = 0xFFFFFFF0;
        QTest::newRow("declared size overstated") << ZipBuilder().addEntry(overstated).build() << qint64(100) << true;
    }
    void testSizeLimit()
    {
        QFETCH(QByteArray, archive);
        QFETCH(qint64, maximumSize);
        QFETCH(bool, readable);
        QBuffer buffer;
        auto zip = openForReading(buffer, archive);
        QVERIFY(zip);
        const QByteArray data = zip->readFile(QStringLiteral("f"), maximumSize);
        QCOMPARE(!data.isNull(), readable);
        // The error string follows the result: it stays null after a successful read and is set
        // after a refused one.
        QCOMPARE(zip->errorString().isNull(), readable);
    }

    // The entry limit is inclusive and applies while opening. A refused open() leaves the object
    // closed but usable, so the same archive opens once the limit is raised from 100 to 101.
    void testEntryCountLimit()
    {
        ZipBuilder builder;
        for (int i = 0; i < 101; ++i) {
            builder.add(QByteArray::number(i), QByteArray());
        }
        const QByteArray bytes = builder.build();
        QBuffer buffer;
        buffer.setData(bytes);
        ZipArchive archive(&buffer);
        archive.setMaximumEntryCount(100);
        QVERIFY(!archive.open(ZipArchive::Mode::Read));
        QVERIFY(!archive.errorString().isEmpty());
        QVERIFY(!archive.isOpen());
        archive.setMaximumEntryCount(101);
        QVERIFY(archive.open(ZipArchive::Mode::Read));
        QCOMPARE(archive.fileNames(QString()).size(), 101);
    }

    void testUnreadableInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an archive") << QByteArray("PK\x03\x04 but nothing else");
        // The 3000 bytes are stored uncompressed, so cutting at 2000 ends inside the data and
        // loses the central directory, which a ZIP file keeps at its end.
        QTest::newRow("cut short") << ZipBuilder().addEntry({"a", QByteArray(3000, 'a'), false}).build().left(2000);
    }
    void testUnreadableInput()
    {
        QFETCH(QByteArray, bytes);
        QBuffer buffer;
        buffer.setData(bytes);
        ZipArchive archive(&buffer);
        QVERIFY(!archive.open(ZipArchive::Mode::Read));
        QVERIFY(!archive.errorString().isEmpty());
        // Listing and reading may still be called after a failed open() and give empty results.
        QVERIFY(archive.fileNames(QString()).isEmpty());
        QVERIFY(archive.readFile(QStringLiteral("a"), 100).isNull());
    }

    void testOnlyRegularFilesAndRandomAccessDevicesAreRead()
    {
        QTemporaryDir dir;
        ZipArchive directory(dir.path());
        QVERIFY(!directory.open(ZipArchive::Mode::Read));
        ZipArchive missing(dir.path() + QStringLiteral("/missing.zip"));
        QVERIFY(!missing.open(ZipArchive::Mode::Read));
        QVERIFY(!missing.errorString().isEmpty());

        // A process is a sequential device, which cannot seek to the directory at the end of an
        // archive. It is started first so that it is open when the archive gets it.
        QProcess process;
        process.start(QStringLiteral("true"), {});
        ZipArchive sequential(&process);
        QVERIFY(!sequential.open(ZipArchive::Mode::Read));
        QVERIFY(!sequential.errorString().isEmpty());
        // Destroying a QProcess that is still running kills it with a warning, so its end is
        // awaited.
        process.waitForFinished();
    }

    void testRefusedWrites()
    {
        QBuffer buffer;
        ZipArchive archive(&buffer);
        QVERIFY(!archive.writeFile(QStringLiteral("a"), "not open"));
        QVERIFY(archive.open(ZipArchive::Mode::Write));
        QVERIFY(!archive.writeFile(QString(), "no name"));
        // The explicit length keeps the zero character inside the name; without it the string
        // would end after a.
        QVERIFY(!archive.writeFile(QString::fromLatin1("a\0b", 3), "NUL in the name"));
        QVERIFY(archive.readFile(QStringLiteral("a"), 10).isNull());
        // The refused calls must leave the archive intact, so closing it still succeeds.
        QVERIFY(archive.close());
    }
};

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "ziparchivetest.moc"

// Program start: trivaro-extractor run as a whole process, from exec to exit, on the inputs that
// load different parts of the library: the help text (nothing but the command line), the
// README's sample e-mail (MIME and HTML), a generated PDF ticket, the same PDF attached to an
// e-mail, a raw UIC 918.3 ticket from the corpora and an ELB ticket read by an extractor script.
// Wall-clock time per run; the machine's load shows in it, so compare builds back to back:
// TRIVARO_START_BENCH_PROGRAM names another build's program to run instead of this tree's.

#include "support/elbsamples.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

// A one-page ticket: a few lines of text and an Aztec code of a boarding pass.
QByteArray ticketPdf()
{
    const auto code = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Aztec)
                          .setMargin(0)
                          .encode("M1DOE/JOHN            EABC123 FRABERLH 1234 012Y012A0001 100", 300, 300);
    QImage raster(code.width(), code.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < code.height(); ++y) {
        for (int x = 0; x < code.width(); ++x) {
            raster.scanLine(y)[x] = code.get(x, y) ? 0 : 0xff;
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(40, 60, QStringLiteral("Boarding pass: Frankfurt FRA to Berlin BER, flight LH 1234"));
    painter.drawText(40, 80, QStringLiteral("Passenger DOE/JOHN, seat 12A, booking ABC123"));
    painter.drawImage(QRectF(40, 120, 180, 180), raster);
    painter.end();
    return buffer.data();
}

QByteArray mailWithAttachment(const QByteArray &pdf)
{
    return QByteArrayLiteral("From: booking@example.org\nTo: traveller@example.org\nSubject: Your ticket\n"
                             "Date: Mon, 04 Jan 2027 10:00:00 +0100\nMIME-Version: 1.0\n"
                             "Content-Type: multipart/mixed; boundary=\"part\"\n\n"
                             "--part\nContent-Type: text/plain; charset=utf-8\n\nYour ticket is attached.\n"
                             "--part\nContent-Type: application/pdf; name=\"ticket.pdf\"\n"
                             "Content-Disposition: attachment; filename=\"ticket.pdf\"\nContent-Transfer-Encoding: base64\n\n")
        + pdf.toBase64() + QByteArrayLiteral("\n--part--\n");
}

struct Inputs
{
    QTemporaryDir directory;
    QString pdf;
    QString mailWithPdf;
    QString elb;
};

// Written once; the directory goes at exit.
const Inputs &inputs()
{
    static Inputs inputs;
    static const bool written = [] {
        const auto write = [](const QString &name, const QByteArray &data) {
            QFile file(inputs.directory.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(data);
            return file.fileName();
        };
        const auto pdf = ticketPdf();
        inputs.pdf = write(QStringLiteral("ticket.pdf"), pdf);
        inputs.mailWithPdf = write(QStringLiteral("ticket.eml"), mailWithAttachment(pdf));
        inputs.elb = write(QStringLiteral("elb.txt"), Trivaro::Test::ElbSamples::elbTicket());
        return true;
    }();
    Q_UNUSED(written)
    return inputs;
}

// Runs the program once with @p argument, its output thrown away; false when it did not exit with 0.
bool runExtractor(const std::string &argument)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    static const QByteArray otherProgram = qgetenv("TRIVARO_START_BENCH_PROGRAM");
    std::string program = otherProgram.isEmpty() ? std::string(TRIVARO_EXTRACTOR_PATH) : otherProgram.toStdString();
    std::vector<char *> arguments { program.data(), const_cast<char *>(argument.c_str()), nullptr };
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runCase(benchmark::State &state, const QString &argument)
{
    const std::string text = QFile::encodeName(argument).toStdString();
    for (auto _ : state) {
        if (!runExtractor(text)) {
            state.SkipWithError("trivaro-extractor failed");
            return;
        }
    }
}

void help(benchmark::State &state)
{
    runCase(state, QStringLiteral("--help"));
}

void sampleMail(benchmark::State &state)
{
    runCase(state, QStringLiteral(TRIVARO_SOURCE_DIR "/examples/booking-mail.eml"));
}

void ticketPdfFile(benchmark::State &state)
{
    runCase(state, inputs().pdf);
}

void mailWithPdf(benchmark::State &state)
{
    runCase(state, inputs().mailWithPdf);
}

void rawUicTicket(benchmark::State &state)
{
    const QString sample = QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples/Muster 918-3 City-Ticket.raw");
    if (!QFile::exists(sample)) {
        state.SkipWithError("corpora not found");
        return;
    }
    runCase(state, sample);
}

void scriptedElbTicket(benchmark::State &state)
{
    runCase(state, inputs().elb);
}

}

BENCHMARK(help)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sampleMail)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ticketPdfFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mailWithPdf)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(rawUicTicket)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scriptedElbTicket)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The PDF fixture is painted with Qt's PDF writer, which needs a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// How fast FTPOperation uploads, against curl sending the same file to the same server, and how
// much memory it takes meanwhile. Makes an archive-sized file of about 512 MB, starts a local FTP
// server (pyftpdlib, the tests' fixture), uploads the file both ways and prints the throughputs
// (goal: at least 0.9 × curl) and our peak memory above idle (goal: at most 64 MB).
//
//   ftp_upload [megabytes]

#include "core/ftp/FTPOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kDefaultMegabytes = 512;
constexpr int kRuns = 3;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// A field of /proc/self/status ("VmRSS", "VmHWM") in megabytes.
double memoryMegabytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

bool writeArchive(const QString &path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < megabytes; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.write(block);
    }
    return true;
}

// Up to the moment the upload is noted as finished (its full progress), without the quarter
// second the owner's report waits after it.
double secondsForOperation(const QString &file, int port)
{
    const auto upload
        = std::make_shared<FTPOperation>(file, u"ours"_s, false, u"127.0.0.1"_s, port, u"anna"_s, u"secret"_s);
    QEventLoop loop;
    QElapsedTimer clock;
    double seconds = 0.0;
    bool ok = false;
    upload->setProgressBlock([&](float progress) {
        if (progress >= 1.0F)
            seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    });
    upload->setFinishedBlock([&](bool success, const QVariant &, const Error &) {
        ok = success;
        loop.quit();
    });
    clock.start();
    upload->startOnBackgroundThread();
    loop.exec();
    if (!ok)
        std::fprintf(stderr, "FTPOperation failed\n");
    return seconds;
}

double secondsForCurl(const QString &file, int port)
{
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start(u"/usr/bin/curl"_s,
        {u"--silent"_s, u"--show-error"_s, u"--ftp-create-dirs"_s, u"-T"_s, file,
            u"ftp://anna:secret@127.0.0.1:%1/curl/"_s.arg(port)});
    curl.waitForFinished(-1);
    if (curl.exitCode() != 0)
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultMegabytes;
    QTemporaryDir scratch;
    const QString file = scratch.filePath(u"Upload.zip"_s);
    const QString root = scratch.filePath(u"server"_s);
    QDir().mkpath(root);
    std::printf("making %d MB in %s\n", megabytes, qPrintable(file));
    if (!writeArchive(file, megabytes))
        return 1;

    QProcess server;
    server.start(u"/usr/bin/python3"_s, {QStringLiteral(TESSARY_FIXTURES_DIR "/ftp_server.py"), root});
    if (!server.waitForReadyRead(10000))
        return 1;
    const int port = server.readLine().trimmed().toInt();

    // Medians of three runs each, taken in turns.
    const double idle = memoryMegabytes("VmRSS");
    QList<double> oursRuns;
    QList<double> curlRuns;
    for (int i = 0; i < kRuns; ++i) {
        oursRuns << secondsForOperation(file, port);
        curlRuns << secondsForCurl(file, port);
    }
    const double peak = memoryMegabytes("VmHWM");
    const double ours = median(oursRuns);
    const double curl = median(curlRuns);
    server.kill();
    server.waitForFinished();

    const double ourRate = megabytes / ours;
    const double curlRate = megabytes / curl;
    std::printf("FTPOperation: %.1f MB/s (%.2f s); curl -T: %.1f MB/s (%.2f s)\n", ourRate, ours, curlRate, curl);
    std::printf("throughput ratio (FTPOperation / curl): %.3f (goal: at least 0.9)\n", ourRate / curlRate);
    std::printf("peak memory above idle: %.1f MB (goal: at most 64)\n", peak - idle);
    return 0;
}

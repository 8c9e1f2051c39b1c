// A 64 MB pack from the loopback server: our download (streamed to the part file,
// verified, renamed) against `curl -s -o` fetching the same answer in the same run.
// Counters: the peak resident memory added while the download ran (MB).
#include "LoopbackHttpServer.h"
#include "TPackDownload.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace pixmora;
using namespace pixmora::test;

namespace {

void DownloadApp() {
    static int argc = 1;
    static char name[] = "pixmora-bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the whole run
}

// Stored (uncompressed) noise in 4 MB entries after the folder entry: 64 MB in all.
const std::string& BigPack() {
    static const std::string pack = [] {
        std::vector<std::string> parts(16, std::string(4 << 20, '\0'));
        std::uint32_t x = 12345;
        for (auto& p : parts)
            for (char& c : p)
                c = char((x = x * 1664525u + 1013904223u) >> 24);
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &err);
        zip_source_keep(target);
        zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &err);
        zip_dir_add(z, "Backgrounds/", ZIP_FL_ENC_UTF_8);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string name = "Backgrounds/Big" + std::to_string(i) + ".png";
            const zip_int64_t idx = zip_file_add(
                z, name.c_str(), zip_source_buffer(z, parts[i].data(), parts[i].size(), 0),
                ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        }
        zip_close(z);
        zip_stat_t st;
        zip_source_stat(target, &st);
        std::string out(st.size, '\0');
        zip_source_open(target);
        zip_source_read(target, out.data(), st.size);
        zip_source_close(target);
        zip_source_free(target);
        return out;
    }();
    return pack;
}

// Peak resident set since the last reset, in kB.
long PeakKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmHWM:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 10, '\n');
    }
    return 0;
}
long CurrentKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 10, '\n');
    }
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_PackDownload64MB(benchmark::State& state) {
    DownloadApp();
    const std::string& pack = BigPack();
    LoopbackHttpServer server;
    server.SetDefaultReply(LoopbackReply::Ok(pack));
    QTemporaryDir dir;
    const std::string target = dir.filePath("Backgrounds.zip").toStdString();
    double growth = 0;
    for (auto _ : state) {
        std::remove(target.c_str());
        ResetPeak();
        const long before = CurrentKb();
        TPackDownload download(QString::fromStdString(server.BaseUrl() + "/photos/Backgrounds.zip"),
                               target);
        if (download.Run() != TPackDownload::State::Done) {
            state.SkipWithError(download.ErrorText().toStdString().c_str());
            return;
        }
        growth = std::max(growth, double(PeakKb() - before) / 1024.0);
    }
    state.counters["peak_growth_MB"] = growth;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pack.size()));
}
BENCHMARK(BM_PackDownload64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CurlDownload64MB(benchmark::State& state) {
    const std::string& pack = BigPack();
    LoopbackHttpServer server;
    server.SetDefaultReply(LoopbackReply::Ok(pack));
    QTemporaryDir dir;
    const std::string target = dir.filePath("curl.zip").toStdString();
    const std::string command =
        "curl -s -o '" + target + "' '" + server.BaseUrl() + "/photos/Backgrounds.zip'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pack.size()));
}
BENCHMARK(BM_CurlDownload64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

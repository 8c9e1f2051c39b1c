// A 64 MB pack from the loopback server: our download (streamed to the part file,
// verified, renamed) against `curl -s -o` fetching the same answer in the same run.
// Counters: the peak resident memory added while the download ran (MB).
#include "BenchApp.h"
#include "LoopbackHttpServer.h"
#include "TPackDownload.h"
#include "TestPacks.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Stored (uncompressed) noise in 4 MB entries after the folder entry: 64 MB in all.
const std::string& BigPack() {
    static const std::string pack = [] {
        std::vector<TestZipEntry> entries{{"Backgrounds/", {}}};
        for (std::uint32_t i = 0; i < 16; ++i)
            entries.push_back(
                {"Backgrounds/Big" + std::to_string(i) + ".png", Noise(4 << 20, i + 1), true});
        return AsString(MakeZip(entries));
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
    bench::Application();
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
    bench::Application(); // the loopback server runs on its event loop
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

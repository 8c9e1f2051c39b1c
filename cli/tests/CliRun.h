#pragma once
// Runs the built pixmora-cli and collects its exit status and output.
#include <QProcess>
#include <QStringList>

#include <string>

namespace pixmora::test {

struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun Cli(const QStringList& args) {
    QProcess p;
    p.start(PIXMORA_CLI, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

} // namespace pixmora::test

// pixmora-cli: the imaging engine of Zentrox Pixmora without windows.
#include "CliSupport.h"
#include "DebugLog.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>

namespace pixmora::cli {
std::string CommandHelp(const Command& c);
}

using namespace pixmora::cli;

namespace {

// Prints one line per registered command: its name padded to 20 columns, then its summary.
void PrintUsage(std::FILE* to) {
    std::fputs("usage: pixmora-cli COMMAND [ARGS...]\n"
               "       pixmora-cli COMMAND --help\n\nCommands:\n",
               to);
    for (const Command& c : Commands())
        std::fprintf(to, "  %-20s %s\n", c.name, c.summary);
}

} // namespace

int main(int argc, char** argv) {
    // The program's debug log would break the one-line messages of a command-line tool;
    // it is shown only on request.
    if (qEnvironmentVariableIsEmpty("PIXMORA_DEBUG"))
        pixmora::SetDebugLogSink([](std::string_view) {});
    // A missing command prints usage to stderr and exits with 2, the same status as an unknown
    // command. An explicit help request prints to stdout and exits with 0.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    std::vector<std::string> words(argv + 2, argv + argc);
    for (const Command& c : Commands()) {
        if (name != c.name) continue;
        // --help or -h anywhere among the command's words prints that command's help and exits 0
        // without running the command, even when other flags are wrong.
        for (const std::string& w : words)
            if (w == "--help" || w == "-h") {
                std::fputs(CommandHelp(c).c_str(), stdout);
                return 0;
            }
        // A CliError carries its own exit status, such as 2 for usage errors and 1 for processing
        // failures in the tests. Any other exception exits with 1. Either way the message is one
        // line prefixed with the command name.
        try {
            return c.run(words);
        } catch (const CliError& e) {
            std::fprintf(stderr, "pixmora-cli %s: %s\n", c.name, e.what());
            return e.status;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pixmora-cli %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "pixmora-cli: unknown command '%s' (see pixmora-cli --help)\n",
                 name.c_str());
    return 2;
}

// Any command line, as bytes split at NUL into arguments: the parser returns
// options or fails with a usage error, the number reader's fault or a
// scenario file's, nothing else; what it returns is in range; and every message, once escaped for the
// terminal, holds no control character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/terminal_text.h"
#include "inputs/input_file_error.h"
#include "numeric/math_errors.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

void CheckPrintable(const std::string& message) {
    const std::string escaped = zevlon::cli::EscapeControls(message);
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(escaped[i]);
        Check(byte >= 0x20 && byte != 0x7F, "no C0 control or DEL after escaping");
        const bool c1 = byte == 0xC2 && i + 1 < escaped.size() && static_cast<unsigned char>(escaped[i + 1]) < 0xA0 &&
                        static_cast<unsigned char>(escaped[i + 1]) >= 0x80;
        Check(!c1, "no C1 control after escaping");
    }
    Check(zevlon::cli::EscapeControls(escaped) == escaped, "escaping twice changes nothing");
}

}  // namespace

// "--scenario -" reads standard input: an empty one, never a terminal that
// would wait for the fuzzer's user.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Check(std::freopen("/dev/null", "r", stdin) != nullptr, "standard input opens on /dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    try {
        const zevlon::cli::Options options = zevlon::cli::ParseOptions(args);
        if (options.Help) return 0;
        Check(!options.FixedSteps || *options.FixedSteps >= 1, "a fixed step count is positive");
        std::int32_t count = 20;
        while (count < options.MaxStepCount && count < zevlon::kMaxStepCount) count *= 2;
        Check(count == options.MaxStepCount, "the bound is a count of the doubling sequence");
        Check(!options.PointsPath || !options.PointsPath->empty(), "a points path is not empty");
    } catch (const zevlon::cli::UsageError& error) {
        CheckPrintable(error.what());
    } catch (const zevlon::NumberTextError& error) {
        CheckPrintable(error.what());
    } catch (const zevlon::OverflowError& error) {
        CheckPrintable(error.what());
    } catch (const zevlon::InputFileError& error) {
        // --scenario names a file that does not read.
        CheckPrintable(error.what());
    }
    return 0;
}

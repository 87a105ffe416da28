// Feeds bytes to the formula interpreter: the bytes before the first NUL are
// the prefix, the rest the body. Besides never crashing or hanging, the run
// with the cached prefix must give exactly what a run of the whole text gives,
// and a second run (from the compiled forms) exactly what the first gave.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/FormulaInterpreter.h"
#include "foundation/VbScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::string_view prefix, body = all;
    if (std::size_t nul = all.find('\0'); nul != std::string_view::npos) {
        prefix = all.substr(0, nul);
        body = all.substr(nul + 1);
    }

    krv::FormulaInterpreter cached;
    krv::FormulaError warmError, cachedError, wholeError;
    double warm = 0;
    cached.Run(prefix, "Result.dWert = 1", warm, warmError);  // fills the cache
    double cachedResult = 0;
    const bool cachedOk = cached.Run(prefix, body, cachedResult, cachedError);

    krv::FormulaInterpreter whole;
    std::string text(prefix);
    text.append(body);
    double wholeResult = 0;
    const bool wholeOk = whole.Run("", text, wholeResult, wholeError);

    const bool sameResult = std::memcmp(&cachedResult, &wholeResult, sizeof(double)) == 0;
    if (cachedOk != wholeOk || !sameResult || cachedError.kind != wholeError.kind ||
        cachedError.number != wholeError.number || cachedError.line != wholeError.line)
        std::abort();
    if (cachedOk && !std::isfinite(cachedResult))
        std::abort();

    krv::FormulaInterpreter again;
    krv::FormulaError againError;
    double againResult = 0;
    const bool againOk = again.Run(prefix, body, againResult, againError);
    if (againOk != cachedOk || std::memcmp(&againResult, &cachedResult, sizeof(double)) != 0 ||
        againError.kind != cachedError.kind || againError.number != cachedError.number ||
        againError.line != cachedError.line || againError.lineText != cachedError.lineText)
        std::abort();

    // The host object on top, as callers use it.
    CVbScript script;
    double v = 0;
    script.EvaluateExpression(v, body, prefix);
    return 0;
}

#pragma once
// The formula host: evaluates a formula of a box file or a CAM parameter,
// optionally behind statements that define the variables it uses, as the
// script "prefix" + "Result.dWert = " + expression, and answers the value that
// the script assigns to Result.dWert.
//
// The script runs on the module's own interpreter of the VBScript subset that
// formulas use (FormulaInterpreter.h): formulas come from data files and must
// not be able to run anything else. One object serves many formulas; a prefix
// is parsed and run once and a formula compiled once behind it, for the whole
// process (FormulaCache.h), so an evaluation of a known formula only runs its
// compiled form. One object serves one thread at a time; objects on several
// threads share the compiled forms safely. No exception leaves an evaluation.

#include <string>
#include <string_view>

#include "foundation/FormulaInterpreter.h"

// The object that the script sees as "Result" (name case-insensitive).
class CComVariable {
public:
    double m_dWert = 0.0;
};

class CVbScript {
public:
    // Host texts of the error source: the script cannot be parsed / run.
    static constexpr unsigned kTextParseError = 35272;
    static constexpr unsigned kTextRunError = 35248;

    CVbScript() = default;
    ~CVbScript();
    CVbScript(const CVbScript&) = delete;
    CVbScript& operator=(const CVbScript&) = delete;

    // Prepares the interpreter: 0 on success, 1 when it exists already.
    int CreateScriptEngine();

    // Evaluates the expression behind the prefix. True with the value; false
    // on any error, with value unchanged and the error texts set.
    bool EvaluateExpression(double& value, std::string_view expression);
    bool EvaluateExpression(double& value, std::string_view expression, std::string_view prefix);
    // prefix may be null: no prefix.
    bool EvaluateExpression(double& value, std::string_view expression, const char* prefix);
    // Behind a prefix prepared once for many formulas (PreparePrefix).
    bool EvaluateExpression(double& value, std::string_view expression, const krv::FormulaPrefix& prefix);

    // The compiled form of a prefix that many formulas run behind.
    static krv::FormulaPrefix PreparePrefix(std::string_view prefix);

    // Releases the interpreter and the result object (compiled formulas stay in
    // the shared cache).
    void ReleaseEngine();

    // Set by a failed evaluation, cleared by a successful one.
    bool HasError() const { return m_bError; }
    // Line of the last error, counted from 0 over prefix and formula.
    int GetErrorLine() const { return m_nErrorLine; }
    // The host's text 35272 (parse error) or 35248 (run error).
    const std::string& GetErrorSource() const { return m_strErrorSource; }
    // What went wrong, for example "Division by zero".
    const std::string& GetErrorDescription() const { return m_strErrorDescription; }
    // The text of the faulty line.
    const std::string& GetErrorLineText() const { return m_strErrorLineText; }
    // VBScript's number of the last error (0 when none).
    int GetErrorNumber() const { return m_nErrorNumber; }

private:
    template <typename Prefix>
    bool Evaluate(double& value, std::string_view expression, const Prefix& prefix);
    void SetError(krv::FormulaError& error) noexcept;

    bool m_bError = false;
    int m_nErrorLine = 0;
    int m_nErrorNumber = 0;
    std::string m_strErrorSource;
    std::string m_strErrorDescription;
    std::string m_strErrorLineText;

    bool m_bEngine = false;
    CComVariable m_result;
    krv::FormulaInterpreter m_interpreter;
};

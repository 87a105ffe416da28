#include "foundation/VbScript.h"

#include <exception>

#include "foundation/HostLink.h"

namespace {

// The host's text of that number, or a text of our own when the host has none.
std::string HostText(unsigned id)
{
    std::string text;
    if (krv::HostLink* link = krv::GetHostLink())
        text = link->LoadText(id);
    if (text.empty())
        text = id == CVbScript::kTextParseError ? "The formula cannot be parsed." : "The formula cannot be evaluated.";
    return text;
}

}  // namespace

CVbScript::~CVbScript()
{
    ReleaseEngine();
}

int CVbScript::CreateScriptEngine()
{
    if (m_bEngine)
        return 1;
    m_bEngine = true;
    m_result = CComVariable{};
    return 0;
}

void CVbScript::ReleaseEngine()
{
    m_interpreter.Reset();
    m_result = CComVariable{};
    m_bEngine = false;
}

bool CVbScript::EvaluateExpression(double& value, std::string_view expression)
{
    return Evaluate(value, expression, std::string_view());
}

bool CVbScript::EvaluateExpression(double& value, std::string_view expression, std::string_view prefix)
{
    return Evaluate(value, expression, prefix);
}

bool CVbScript::EvaluateExpression(double& value, std::string_view expression, const char* prefix)
{
    return Evaluate(value, expression, prefix ? std::string_view(prefix) : std::string_view());
}

bool CVbScript::EvaluateExpression(double& value, std::string_view expression, const krv::FormulaPrefix& prefix)
{
    return Evaluate(value, expression, prefix);
}

krv::FormulaPrefix CVbScript::PreparePrefix(std::string_view prefix)
{
    try {
        return krv::FormulaPrefix::Prepare(prefix);
    } catch (const std::exception&) {
        // Unprepared: the caller evaluates behind the prefix's text instead.
        return {};
    }
}

template <typename Prefix>
bool CVbScript::Evaluate(double& value, std::string_view expression, const Prefix& prefix)
{
    try {
        if (!m_bEngine)
            CreateScriptEngine();
        krv::FormulaError error;
        if (m_interpreter.RunFormula(prefix, expression, m_result.m_dWert, error)) {
            m_bError = false;
            value = m_result.m_dWert;
            return true;
        }
        SetError(error);
    } catch (const std::exception&) {
        // No memory even for the formula's text: a run error like any other.
        krv::FormulaError error;
        error.kind = krv::FormulaError::Kind::Run;
        error.number = 7;
        error.description = "Out of memory";
        SetError(error);
    }
    return false;
}

void CVbScript::SetError(krv::FormulaError& error) noexcept
{
    m_bError = true;
    m_nErrorNumber = error.number;
    m_nErrorLine = error.line;
    try {
        m_strErrorSource = HostText(error.kind == krv::FormulaError::Kind::Parse ? kTextParseError : kTextRunError);
        m_strErrorDescription = std::move(error.description);
        m_strErrorLineText = std::move(error.lineText);
    } catch (const std::exception&) {
        m_strErrorSource.clear();
        m_strErrorDescription.clear();
        m_strErrorLineText.clear();
    }
}

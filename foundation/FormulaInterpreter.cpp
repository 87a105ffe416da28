/*
 * Runs a formula body behind a prefix and reports failures as a FormulaError with the text of the
 * offending line. Each public call selects the prefix with Use, finds or compiles the body, tries
 * its numeric form and falls back to the general evaluation, which also supplies the error.
 * Compiled prefixes and bodies come from the shared FormulaCache, and each interpreter keeps its
 * own small tables of recent ones in front of it. Those tables and the reused buffers have no
 * lock, so one interpreter must not be used by two threads at once.
 */
#include "foundation/FormulaInterpreter.h"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "foundation/FormulaBodyTable.h"
#include "foundation/FormulaCache.h"
#include "foundation/FormulaEvaluation.h"
#include "foundation/FormulaProgram.h"

namespace krv {
namespace {

using formula::CompiledBody;
using formula::CompiledPrefix;
using formula::FormulaCache;

std::string LineText(std::string_view text, int line)
{
    std::size_t i = 0;
    for (int n = 0; n < line && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++n;
        } else if (text[i] == '\r') {
            ++n;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    std::size_t e = i;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r')
        ++e;
    return std::string(text.substr(i, e - i));
}

void SetError(FormulaError& err, FormulaError::Kind kind, int number, std::string description, int line,
              std::string lineText)
{
    err.kind = kind;
    err.number = number;
    err.description = std::move(description);
    err.line = line;
    err.lineText = std::move(lineText);
}

}  // namespace

struct FormulaInterpreter::Impl {
    // A prefix met lately and the bodies met behind it, so a run of a known
    // formula takes neither the shared cache's lock nor a hash of the prefix.
    struct Known {
        // Holding the prefix keeps it alive even after the shared cache has dropped it.
        std::shared_ptr<const CompiledPrefix> prefix;
        formula::FormulaBodyTable bodies;  // keys into body texts
        // The same bodies of the form "Result.dWert = " + expression, found by
        // the expression (keys into the body texts behind that start).
        formula::FormulaBodyTable formulas;
        // The clock value of the last selection; 0 marks a slot not in use, so such slots are
        // filled before a used one is replaced.
        std::uint64_t lastUse = 0;
    };
    // Callers take turns between a few variable scripts (one per parameter
    // group): each keeps its bodies while the others run.
    static constexpr std::size_t kRecentPrefixes = 8;
    std::array<Known, kRecentPrefixes> known;
    Known* current = nullptr;  // the prefix in use, null before the first run
    std::uint64_t clock = 0;
    static constexpr std::size_t kMaxLocalBodies = 4096;
    static constexpr std::string_view kResultStart = "Result.dWert = ";
    std::string joined;  // reused for "Result.dWert = " + expression

    // Buffers reused from run to run.
    std::vector<formula::Value> locals;
    std::vector<formula::Value> stack;

    // Valid only after Use has set current.
    const CompiledPrefix& Prefix() const { return *current->prefix; }

    formula::FoundBody Body(std::string_view body)
    {
        if (formula::FoundBody found = current->bodies.Find(body); found.body)
            return found;
        std::shared_ptr<const CompiledBody> compiled = FormulaCache::Instance().Body(current->prefix, body);
        // The key views the compiled body's own text, not the caller's, which may be gone by the
        // next run. It is taken before the move leaves compiled empty.
        const std::string_view key = compiled->text;
        return current->bodies.Insert(key, std::move(compiled), kMaxLocalBodies);
    }

    formula::FoundBody Formula(std::string_view expression)
    {
        if (formula::FoundBody found = current->formulas.Find(expression); found.body)
            return found;
        // A miss builds the full statement, so the shared cache sees the same text as a Run of
        // that statement and can share its compiled body.
        joined.assign(kResultStart).append(expression);
        std::shared_ptr<const CompiledBody> compiled = FormulaCache::Instance().Body(current->prefix, joined);
        // With the start cut off, "Result.dWert = 2 + 3" is kept under "2 + 3", and later lookups
        // need no joining.
        const std::string_view key = std::string_view(compiled->text).substr(kResultStart.size());
        return current->formulas.Insert(key, std::move(compiled), kMaxLocalBodies);
    }

    // Tries the prefix in use, then the recent ones by text, and only then asks the shared cache.
    void Use(std::string_view pre)
    {
        if (current && current->prefix->text == pre)
            return;
        for (Known& k : known) {
            if (k.prefix && k.prefix->text == pre) {
                Select(k);
                return;
            }
        }
        Use(FormulaCache::Instance().Prefix(pre));
    }
    // Compares by pointer, so no text is read. compiled must not be null: an unused slot holds
    // null too and would be taken for a match.
    void Use(const std::shared_ptr<const CompiledPrefix>& compiled)
    {
        if (current && current->prefix == compiled)
            return;
        Known* oldest = &known[0];
        for (Known& k : known) {
            if (k.prefix == compiled) {
                Select(k);
                return;
            }
            if (k.lastUse < oldest->lastUse)
                oldest = &k;
        }
        // The old bodies must go with their prefix, because their code reads that prefix's
        // variables by slot number and would pick up the wrong ones behind another.
        oldest->bodies.Clear();
        oldest->formulas.Clear();
        oldest->prefix = compiled;
        Select(*oldest);
    }
    void Select(Known& k)
    {
        k.lastUse = ++clock;
        current = &k;
    }

    void Forget()
    {
        for (Known& k : known) {
            k.bodies.Clear();
            k.formulas.Clear();
            k.prefix.reset();
            k.lastUse = 0;
        }
        // Must be cleared with the slots, or the next Use would read the text of a prefix that is
        // gone.
        current = nullptr;
    }

    // Runs body behind the prefix in use.
    bool Run(std::string_view body, double& result, FormulaError& err)
    {
        // Asked before the body is looked up, so nothing is compiled behind a prefix that cannot
        // be parsed.
        if (PrefixFailed(err))
            return false;
        return Run(Body(body), result, err);
    }
    bool RunFormula(std::string_view expression, double& result, FormulaError& err)
    {
        if (PrefixFailed(err))
            return false;
        return Run(Formula(expression), result, err);
    }

    // A reusable prefix that does not parse fails every body behind it.
    bool PrefixFailed(FormulaError& err) const
    {
        const CompiledPrefix& p = Prefix();
        // A prefix that is not reusable passes here even with a parse error: its bodies are
        // compiled together with it, and that parse reports the error.
        if (!(p.reusable && p.parseError))
            return false;
        SetError(err, FormulaError::Kind::Parse, p.parseError->number, p.parseError->description, p.parseError->line,
                 LineText(p.text, p.parseError->line));
        return true;
    }

    bool Run(const formula::FoundBody& found, double& result, FormulaError& err)
    {
        const CompiledPrefix& p = Prefix();
        // code is null when the body has no numeric form.
        if (found.code) {
            // A numeric body: the prefix ran without error, the body parsed.
            if (p.result)
                result = *p.result;
            if (formula::ExecuteNumeric(found.code, found.codeSize, &p.env, result))
                return true;
        }
        // Also reached when the numeric run failed: the body runs again from the same starting
        // value, this time to get the error's number, description and line.
        return Run(*found.body, result, err);
    }

    // Reports errors in the order one joined script would meet them: a body that does not parse
    // comes before a run error of the prefix, and leaves result untouched.
    bool Run(const CompiledBody& b, double& result, FormulaError& err)
    {
        const CompiledPrefix& p = Prefix();
        const std::string_view pre = p.text;
        const std::string_view body = b.text;
        if (b.whole) {
            // Joins the texts only when an error needs its line, so a successful run pays nothing
            // for it.
            auto wholeLine = [&](int line) {
                std::string whole(pre);
                whole.append(body);
                return LineText(whole, line);
            };
            if (b.parseError) {
                SetError(err, FormulaError::Kind::Parse, b.parseError->number, b.parseError->description,
                         b.parseError->line, wholeLine(b.parseError->line));
                return false;
            }
            // Each run starts with empty locals, so no value carries over from the last one;
            // assign reuses the memory.
            locals.assign(b.prog.slotNames.size(), formula::Value{});
            // The prefix's statements are part of this program and run again, so there is no
            // environment to pass and p.result is not applied.
            if (auto f = formula::Execute(b.prog, nullptr, locals, result, stack)) {
                SetError(err, FormulaError::Kind::Run, f->number, std::move(f->description), f->line,
                         wholeLine(f->line));
                return false;
            }
            return true;
        }
        if (b.parseError) {
            SetError(err, FormulaError::Kind::Parse, b.parseError->number, b.parseError->description,
                     b.parseError->line, LineText(body, b.parseError->line - p.lines));
            return false;
        }
        // Done before the run error is looked at, so result shows what the prefix had stored when
        // it failed. Without a stored value the caller's own number stays and is what the body
        // reads as Result.dWert.
        if (p.result)
            result = *p.result;
        if (p.runError) {
            SetError(err, FormulaError::Kind::Run, p.runError->number, p.runError->description, p.runError->line,
                     LineText(p.text, p.runError->line));
            return false;
        }
        locals.assign(b.prog.slotNames.size(), formula::Value{});
        if (auto f = formula::Execute(b.prog, &p.env, locals, result, stack)) {
            SetError(err, FormulaError::Kind::Run, f->number, std::move(f->description), f->line,
                     LineText(body, f->line - p.lines));
            return false;
        }
        return true;
    }
};

FormulaInterpreter::FormulaInterpreter() : m_impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
FormulaInterpreter::~FormulaInterpreter() = default;

// Errors in the text are not reported here; they stay in the compiled prefix and come out at each
// run behind it.
FormulaPrefix FormulaPrefix::Prepare(std::string_view text)
{
    FormulaPrefix p;
    p.m_compiled = FormulaCache::Instance().Prefix(text);
    return p;
}

// Clears error first, so a successful run leaves no trace of an earlier failure.
bool FormulaInterpreter::Run(std::string_view prefix, std::string_view body, double& result, FormulaError& error)
{
    error = FormulaError{};
    try {
        m_impl->Use(prefix);
        return m_impl->Run(body, result, error);
    } catch (const std::exception&) {
        // Out of memory while compiling or reporting: an error of the run, never
        // an exception for the caller.
        Reset();
        SetError(error, FormulaError::Kind::Run, 7, "Out of memory", 0, {});
        return false;
    }
}

bool FormulaInterpreter::Run(const FormulaPrefix& prefix, std::string_view body, double& result, FormulaError& error)
{
    // A FormulaPrefix that was never prepared runs as an empty prefix; its null pointer must not
    // reach Use.
    if (!prefix.m_compiled)
        return Run(std::string_view(), body, result, error);
    error = FormulaError{};
    try {
        m_impl->Use(prefix.m_compiled);
        return m_impl->Run(body, result, error);
    } catch (const std::exception&) {
        // Drops the local tables, which gives memory back and lets the next run start from an
        // empty state.
        Reset();
        SetError(error, FormulaError::Kind::Run, 7, "Out of memory", 0, {});
        return false;
    }
}

bool FormulaInterpreter::RunFormula(std::string_view prefix, std::string_view expression, double& result,
                                    FormulaError& error)
{
    error = FormulaError{};
    try {
        m_impl->Use(prefix);
        return m_impl->RunFormula(expression, result, error);
    } catch (const std::exception&) {
        Reset();
        SetError(error, FormulaError::Kind::Run, 7, "Out of memory", 0, {});
        return false;
    }
}

bool FormulaInterpreter::RunFormula(const FormulaPrefix& prefix, std::string_view expression, double& result,
                                    FormulaError& error)
{
    // As in Run, an unprepared prefix stands for the empty text.
    if (!prefix.m_compiled)
        return RunFormula(std::string_view(), expression, result, error);
    error = FormulaError{};
    try {
        m_impl->Use(prefix.m_compiled);
        return m_impl->RunFormula(expression, result, error);
    } catch (const std::exception&) {
        Reset();
        SetError(error, FormulaError::Kind::Run, 7, "Out of memory", 0, {});
        return false;
    }
}

// Empties only this interpreter's tables; the shared cache keeps its entries, so known formulas
// need not be compiled again.
void FormulaInterpreter::Reset()
{
    m_impl->Forget();
}

}  // namespace krv

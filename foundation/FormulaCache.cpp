#include "foundation/FormulaCache.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/FormulaEvaluation.h"
#include "foundation/FormulaLexer.h"
#include "foundation/FormulaParser.h"

namespace krv::formula {
namespace {

int CountLines(std::string_view text)
{
    int n = 0;
    // Without a CR every break is an LF, found a memchr at a time.
    if (text.find('\r') == std::string_view::npos) {
        for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
            ++n;
        return n;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++n;
        } else if (text[i] == '\r') {
            ++n;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    return n;
}

// A prefix may be reused when it ends with a complete line (not one continued
// by " _").
bool PrefixReusable(std::string_view prefix)
{
    // Only a final LF: a final CR could join an LF at the start of the body.
    std::size_t e = prefix.size();
    if (e == 0 || prefix[e - 1] != '\n')
        return false;
    --e;
    if (e > 0 && prefix[e - 1] == '\r')
        --e;
    while (e > 0 && (prefix[e - 1] == ' ' || prefix[e - 1] == '\t'))
        --e;
    return !(e > 0 && prefix[e - 1] == '_');
}

// A prefix of nothing but lines "name = number" (each ending in LF; the
// number with an optional "-", digits and an optional fraction, no exponent),
// as the box files' variable lists are: the variables its parse and run would
// leave, without either. False for any other text, which the parser then
// reads: names that are keywords or "Result", other blanks, other forms of
// numbers, CR, comments, continuations, numbers out of range.
bool PlainAssignments(std::string_view text, int lines, Environment& env)
{
    env.names.reserve(static_cast<std::size_t>(lines));
    env.values.reserve(static_cast<std::size_t>(lines));
    env.declared.reserve(static_cast<std::size_t>(lines));
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t nameStart = i;
        if (!IsAlpha(text[i]))
            return false;
        while (i < n && (IsAlpha(text[i]) || IsDigit(text[i]) || text[i] == '_'))
            ++i;
        const std::string_view name = text.substr(nameStart, i - nameStart);
        if (text.substr(i, 3) != " = " || IsReserved(name) || EqualNoCase(name, "result"))
            return false;
        i += 3;
        const bool negative = i < n && text[i] == '-';
        if (negative)
            ++i;
        const std::size_t numberStart = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == numberStart)
            return false;
        if (i < n && text[i] == '.') {
            ++i;
            while (i < n && IsDigit(text[i]))
                ++i;
        }
        if (i >= n || text[i] != '\n')
            return false;
        double d = 0;
        const auto [end, ec] = std::from_chars(text.data() + numberStart, text.data() + i, d);
        if (ec != std::errc() || end != text.data() + i || !std::isfinite(d))
            return false;
        ++i;
        // As the parser's assignment: a name met before keeps its slot (names
        // regard no case), a new one is undeclared; the run stores the value.
        const Value value = Value::Number(negative ? -d : d);
        const auto [slot, added] = env.names.emplace(std::string(name), static_cast<int>(env.values.size()));
        if (added) {
            env.values.push_back(value);
            env.declared.push_back(0);
        } else {
            env.values[static_cast<std::size_t>(slot->second)] = value;
        }
    }
    return true;
}

// Rough bytes a compiled form holds, for the cache's bound.
std::size_t Footprint(const Program& prog)
{
    std::size_t n = prog.code.size() * sizeof(Instr) + prog.stmts.size() * sizeof(Stmt) +
                    prog.nums.size() * sizeof(double) + prog.slotNames.size() * 2 * sizeof(std::string);
    for (const std::string& s : prog.strs)
        n += sizeof(std::string) + s.size();
    for (const std::string& s : prog.slotNames)
        n += 2 * s.size();
    return n;
}

std::size_t Footprint(const CompiledPrefix& p)
{
    std::size_t n = sizeof(CompiledPrefix) + 2 * p.text.size() + p.env.values.size() * (sizeof(Value) + 48);
    for (const Value& v : p.env.values)
        n += v.str.size();
    return n;
}

std::size_t Footprint(const CompiledBody& b)
{
    return sizeof(CompiledBody) + 2 * b.text.size() + Footprint(b.prog) +
           (b.numeric ? b.numeric->code.size() * sizeof(NumericInstr) : 0);
}

}  // namespace

std::shared_ptr<const CompiledPrefix> CompiledPrefix::Compile(std::string_view text, const CompiledPrefix* base)
{
    auto p = std::make_shared<CompiledPrefix>();
    p->text.assign(text);
    p->reusable = PrefixReusable(text);
    if (!p->reusable)
        return p;
    p->lines = CountLines(text);
    // The lines are read one after the other onto the variables so far: a
    // plain base ends with a whole line, so reading on from its end with its
    // variables is reading the whole text from the start.
    if (base != nullptr && base->plain && base->text.size() < text.size() && text.starts_with(base->text)) {
        p->env = base->env;
        p->plain =
            PlainAssignments(std::string_view(p->text).substr(base->text.size()), p->lines - base->lines, p->env);
    } else {
        p->plain = PlainAssignments(p->text, p->lines, p->env);
    }
    if (p->plain)
        return p;
    p->env = Environment{};
    Program prog;
    try {
        ParseScript(p->text, 0, prog, nullptr);
    } catch (ParseError& e) {
        p->parseError = std::move(e);
        return p;
    }
    p->env.values.assign(prog.slotNames.size(), Value{});
    double result = 0.0;
    std::vector<Value> stack;
    p->runError = Execute(prog, nullptr, p->env.values, result, stack);
    if (prog.assignsResult)
        p->result = result;
    p->env.names = std::move(prog.names);
    p->env.declared = std::move(prog.declared);
    p->env.optionExplicit = prog.optionExplicit;
    return p;
}

std::shared_ptr<const CompiledBody> CompiledBody::Compile(const CompiledPrefix& prefix, std::string_view body)
{
    auto b = std::make_shared<CompiledBody>();
    b->text.assign(body);
    auto wholeText = [&] {
        b->whole = true;
        b->prog.Clear();
        std::string whole;
        whole.reserve(prefix.text.size() + body.size());
        whole.append(prefix.text).append(body);
        try {
            ParseScript(whole, 0, b->prog, nullptr);
        } catch (ParseError& e) {
            b->parseError = std::move(e);
        }
    };
    if (!prefix.reusable) {
        wholeText();
        return b;
    }
    try {
        ParseScript(b->text, prefix.lines, b->prog, &prefix.env);
        if (!prefix.runError)
            b->numeric = BuildNumeric(b->prog, &prefix.env);
    } catch (ParseError& e) {
        b->parseError = std::move(e);
    } catch (NeedWholeText&) {
        wholeText();
    }
    return b;
}

// Made once and never destroyed: freeing every compiled formula at the
// program's end is work nobody sees.
FormulaCache& FormulaCache::Instance()
{
    static FormulaCache* const cache = new FormulaCache();
    return *cache;
}

std::shared_ptr<const CompiledPrefix> FormulaCache::Prefix(std::string_view text)
{
    std::shared_ptr<const CompiledPrefix> base;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(text);
        if (it != m_entries.end()) {
            it->second->lastUse = ++m_clock;
            return it->second->prefix;
        }
        // The longest plain prefix kept whose text begins this one: the box
        // files' preambles are the machine's variables, some with a few more.
        for (const auto& [kept, entry] : m_entries) {
            const CompiledPrefix& p = *entry->prefix;
            if (p.plain && kept.size() < text.size() && text.starts_with(kept) &&
                (base == nullptr || kept.size() > base->text.size()))
                base = entry->prefix;
        }
    }
    // Compiled outside the lock: a prefix can take a while, other threads go on.
    std::shared_ptr<const CompiledPrefix> compiled = CompiledPrefix::Compile(text, base.get());
    const std::size_t bytes = Footprint(*compiled);
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(text);
    if (it != m_entries.end()) {  // another thread was quicker
        it->second->lastUse = ++m_clock;
        return it->second->prefix;
    }
    while (!m_entries.empty() && (m_entries.size() >= kMaxPrefixes || m_bytes + bytes > kMaxBytes)) {
        auto oldest = m_entries.begin();
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
            if (e->second->lastUse < oldest->second->lastUse)
                oldest = e;
        DropBodies(*oldest->second);
        m_bytes -= Footprint(*oldest->second->prefix);
        m_byPrefix.erase(oldest->second->prefix.get());
        m_entries.erase(oldest);
    }
    if (bytes > kMaxBytes)
        return compiled;  // used, not kept
    auto entry = std::make_unique<Entry>();
    entry->prefix = compiled;
    entry->lastUse = ++m_clock;
    m_bytes += bytes;
    m_byPrefix.emplace(compiled.get(), entry.get());
    m_entries.emplace(std::string_view(compiled->text), std::move(entry));
    return compiled;
}

std::shared_ptr<const CompiledBody> FormulaCache::Body(const std::shared_ptr<const CompiledPrefix>& prefix,
                                                       std::string_view body)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_byPrefix.find(prefix.get());
        if (it != m_byPrefix.end()) {
            it->second->lastUse = ++m_clock;
            auto b = it->second->bodies.find(body);
            if (b != it->second->bodies.end())
                return b->second;
        }
    }
    std::shared_ptr<const CompiledBody> compiled = CompiledBody::Compile(*prefix, body);
    const std::size_t bytes = Footprint(*compiled);
    std::lock_guard lock(m_mutex);
    auto it = m_byPrefix.find(prefix.get());
    if (it == m_byPrefix.end() || bytes > kMaxBytes / 4)
        return compiled;  // the prefix went meanwhile: not kept
    Entry& entry = *it->second;
    if (auto b = entry.bodies.find(body); b != entry.bodies.end())
        return b->second;
    MakeRoomForBody(entry, bytes);
    entry.bodies.emplace(std::string_view(compiled->text), compiled);
    entry.bodyBytes += bytes;
    m_bodies += 1;
    m_bytes += bytes;
    return compiled;
}

void FormulaCache::DropBodies(Entry& entry)
{
    m_bodies -= entry.bodies.size();
    m_bytes -= entry.bodyBytes;
    entry.bodies.clear();
    entry.bodyBytes = 0;
}

void FormulaCache::MakeRoomForBody(Entry& current, std::size_t bytes)
{
    auto full = [&] { return m_bodies + 1 > kMaxBodies || m_bytes + bytes > kMaxBytes; };
    if (!full())
        return;
    for (auto& [text, entry] : m_entries)
        if (entry.get() != &current)
            DropBodies(*entry);
    if (full())
        DropBodies(current);
}

void FormulaCache::ClearBodies()
{
    std::lock_guard lock(m_mutex);
    for (auto& [text, entry] : m_entries)
        DropBodies(*entry);
}

void FormulaCache::Clear()
{
    std::lock_guard lock(m_mutex);
    m_byPrefix.clear();
    m_entries.clear();
    m_bodies = 0;
    m_bytes = 0;
}

FormulaCache::Counts FormulaCache::GetCounts() const
{
    std::lock_guard lock(m_mutex);
    return Counts{m_entries.size(), m_bodies, m_bytes};
}

}  // namespace krv::formula

#include "foundation/FormulaInterpreter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krv {
namespace {

// ---- Names --------------------------------------------------------------

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
        std::uint64_t h = 1469598103934665603ull;
        for (char c : s) {
            h ^= static_cast<unsigned char>(LowerAscii(c));
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};
struct NameEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, NameEq>;

// Words the subset does not allow as names (VBScript's keywords).
bool IsReserved(std::string_view w) {
    static const char* const kWords[] = {
        "and", "as", "boolean", "byref", "byte", "byval", "call", "case", "class", "const", "currency",
        "debug", "dim", "do", "double", "each", "else", "elseif", "empty", "end", "endif", "enum", "eqv",
        "event", "exit", "false", "for", "function", "get", "goto", "if", "imp", "implements", "in",
        "integer", "is", "let", "like", "long", "loop", "lset", "me", "mod", "new", "next", "not",
        "nothing", "null", "on", "option", "optional", "or", "paramarray", "preserve", "private",
        "public", "raiseevent", "redim", "rem", "resume", "rset", "select", "set", "shared", "single",
        "static", "stop", "sub", "then", "to", "true", "type", "typeof", "until", "variant", "wend",
        "while", "with", "xor"};
    for (const char* k : kWords)
        if (EqualNoCase(w, k)) return true;
    return false;
}

// ---- Values -------------------------------------------------------------

enum class Kind : std::uint8_t { Empty, Bool, Num, Str };

struct Value {
    Kind kind = Kind::Empty;
    double num = 0.0;  // the number; for Bool -1 or 0
    std::string str;

    static Value Number(double d) { Value v; v.kind = Kind::Num; v.num = d; return v; }
    static Value Boolean(bool b) { Value v; v.kind = Kind::Bool; v.num = b ? -1.0 : 0.0; return v; }
    static Value Text(std::string s) { Value v; v.kind = Kind::Str; v.str = std::move(s); return v; }
};

struct RunError {
    int number;
    std::string description;
};
struct ParseError {
    int number;
    std::string description;
    int line;
};
// Thrown while parsing a body against a cached prefix when the body needs the
// whole text (it declares names or sets options).
struct NeedWholeText {};

[[noreturn]] void Fail(int number, std::string description) { throw RunError{number, std::move(description)}; }

double Finite(double d) {
    if (std::isnan(d)) Fail(5, "Invalid procedure call or argument");
    if (std::isinf(d)) Fail(6, "Overflow");
    return d;
}

std::optional<double> ParseNumberText(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    s = s.substr(b, e - b);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return neg ? -d : d;
}

double ToNumber(const Value& v) {
    switch (v.kind) {
        case Kind::Empty: return 0.0;
        case Kind::Bool:
        case Kind::Num: return v.num;
        case Kind::Str: {
            auto d = ParseNumberText(v.str);
            if (!d) Fail(13, "Type mismatch");
            return *d;
        }
    }
    return 0.0;
}

// Round half to even, as VBScript's CLng and Round do.
double RoundHalfEven(double y) {
    double r = std::floor(y);
    double d = y - r;
    if (d > 0.5 || (d == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

std::int32_t ToLong(const Value& v) {
    double r = RoundHalfEven(ToNumber(v));
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Fail(6, "Overflow");
    return static_cast<std::int32_t>(r);
}

std::string NumberText(double d) {
    if (d == 0.0) return "0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    std::string s(buf, ec == std::errc() ? p : buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string ToText(const Value& v) {
    switch (v.kind) {
        case Kind::Empty: return {};
        case Kind::Bool: return v.num != 0.0 ? "True" : "False";
        case Kind::Num: return NumberText(v.num);
        case Kind::Str: return v.str;
    }
    return {};
}

// ---- Built-in functions -------------------------------------------------

enum class Fn : std::uint8_t { Abs, Atn, Cos, Exp, Fix, Int, Log, Round, Sgn, Sin, Sqr, Tan, CDbl, CInt, CLng };

struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};
const FnInfo kFunctions[] = {
    {"abs", Fn::Abs, 1, 1},   {"atn", Fn::Atn, 1, 1},   {"cos", Fn::Cos, 1, 1},   {"exp", Fn::Exp, 1, 1},
    {"fix", Fn::Fix, 1, 1},   {"int", Fn::Int, 1, 1},   {"log", Fn::Log, 1, 1},   {"round", Fn::Round, 1, 2},
    {"sgn", Fn::Sgn, 1, 1},   {"sin", Fn::Sin, 1, 1},   {"sqr", Fn::Sqr, 1, 1},   {"tan", Fn::Tan, 1, 1},
    {"cdbl", Fn::CDbl, 1, 1}, {"cint", Fn::CInt, 1, 1}, {"clng", Fn::CLng, 1, 1},
};

const FnInfo* FindFunction(std::string_view name) {
    for (const FnInfo& f : kFunctions)
        if (EqualNoCase(name, f.name)) return &f;
    return nullptr;
}

double RoundDecimals(double x, std::int32_t n) {
    if (n < 0) Fail(5, "Invalid procedure call or argument");
    if (n == 0) return RoundHalfEven(x);
    if (n > 308) return x;
    double f = std::pow(10.0, n);
    double y = x * f;
    if (!std::isfinite(y) || std::fabs(y) >= 4503599627370496.0) return x;  // no fraction left at that scale
    return RoundHalfEven(y) / f;
}

Value CallFunction(Fn fn, const Value* args, int argc) {
    const double x = ToNumber(args[0]);
    switch (fn) {
        case Fn::Abs: return Value::Number(std::fabs(x));
        case Fn::Atn: return Value::Number(std::atan(x));
        case Fn::Cos: return Value::Number(Finite(std::cos(x)));
        case Fn::Sin: return Value::Number(Finite(std::sin(x)));
        case Fn::Tan: return Value::Number(Finite(std::tan(x)));
        case Fn::Exp: return Value::Number(Finite(std::exp(x)));
        case Fn::Fix: return Value::Number(std::trunc(x));
        case Fn::Int: return Value::Number(std::floor(x));
        case Fn::Log:
            if (x <= 0.0) Fail(5, "Invalid procedure call or argument");
            return Value::Number(std::log(x));
        case Fn::Sqr:
            if (x < 0.0) Fail(5, "Invalid procedure call or argument");
            return Value::Number(std::sqrt(x));
        case Fn::Sgn: return Value::Number(x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0));
        case Fn::Round: return Value::Number(RoundDecimals(x, argc > 1 ? ToLong(args[1]) : 0));
        case Fn::CDbl: return Value::Number(x);
        case Fn::CInt: {
            double r = RoundHalfEven(x);
            if (!(r >= -32768.0 && r <= 32767.0)) Fail(6, "Overflow");
            return Value::Number(r);
        }
        case Fn::CLng: return Value::Number(ToLong(args[0]));
    }
    return Value::Number(x);
}

// ---- Program --------------------------------------------------------------

enum class Op : std::uint8_t {
    PushNum, PushStr, PushBool, PushEmpty,
    LoadLocal, LoadBase, LoadResult, StoreLocal, StoreResult,
    Undefined,     // a: name index; run error 500
    MemberError,   // a: error number, b: name index
    CallUnknown,   // a: name index
    Call,          // a: function, b: argument count
    Pop,
    Neg, Not, Pow, Mul, Div, IDiv, Mod, Add, Sub, Cat,
    Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Eqv, Imp,
};

struct Instr {
    Op op;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

struct Stmt {
    std::uint32_t begin;
    std::uint32_t end;
    int line;
};

struct Program {
    std::vector<Instr> code;
    std::vector<Stmt> stmts;
    std::vector<double> nums;
    std::vector<std::string> strs;  // string constants and names for messages
    NameMap names;                   // local name -> slot
    std::vector<std::string> slotNames;
    std::vector<char> declared;      // per slot
    std::vector<char> dimmed;        // per slot: declared by Dim in this text
    bool optionExplicit = false;
    bool assignsResult = false;

    void Clear() {
        code.clear();
        stmts.clear();
        nums.clear();
        strs.clear();
        names.clear();
        slotNames.clear();
        declared.clear();
        dimmed.clear();
        optionExplicit = false;
        assignsResult = false;
    }
    int AddSlot(std::string_view name, bool isDeclared) {
        int slot = static_cast<int>(slotNames.size());
        names.emplace(std::string(name), slot);
        slotNames.emplace_back(name);
        declared.push_back(isDeclared ? 1 : 0);
        dimmed.push_back(0);
        return slot;
    }
    int AddString(std::string s) {
        strs.push_back(std::move(s));
        return static_cast<int>(strs.size()) - 1;
    }
};

// The variables left by a prefix run, which a body reads.
struct Environment {
    NameMap names;
    std::vector<Value> values;
    std::vector<char> declared;
    bool optionExplicit = false;
};

// ---- Lexer ----------------------------------------------------------------

enum class Tok : std::uint8_t {
    End, Sep, Number, String, Ident,
    LParen, RParen, Comma, Dot,
    Plus, Minus, Star, Slash, Backslash, Caret, Amp,
    Eq, Ne, Lt, Gt, Le, Ge,
};

struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    double num = 0;
    int line = 0;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
public:
    Lexer(std::string_view text, int firstLine) : m_text(text), m_line(firstLine) {}

    Token Next() {
        SkipBlanks();
        Token t;
        t.line = m_line;
        if (m_pos >= m_text.size()) return t;
        const std::size_t start = m_pos;
        const char c = m_text[m_pos];
        if (c == '\n' || c == '\r') {
            ++m_pos;
            if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
            ++m_line;
            t.kind = Tok::Sep;
            return t;
        }
        if (c == ':') {
            ++m_pos;
            t.kind = Tok::Sep;
            return t;
        }
        if (IsAlpha(c)) {
            while (m_pos < m_text.size() && (IsAlpha(m_text[m_pos]) || IsDigit(m_text[m_pos]) || m_text[m_pos] == '_'))
                ++m_pos;
            t.kind = Tok::Ident;
            t.text = m_text.substr(start, m_pos - start);
            if (EqualNoCase(t.text, "rem")) {  // a comment up to the line's end
                SkipToLineEnd();
                t.kind = Tok::Sep;
            }
            return t;
        }
        if (IsDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1]))) return Number(t);
        if (c == '"') return String(t);
        ++m_pos;
        switch (c) {
            case '(': t.kind = Tok::LParen; return t;
            case ')': t.kind = Tok::RParen; return t;
            case ',': t.kind = Tok::Comma; return t;
            case '.': t.kind = Tok::Dot; return t;
            case '+': t.kind = Tok::Plus; return t;
            case '-': t.kind = Tok::Minus; return t;
            case '*': t.kind = Tok::Star; return t;
            case '/': t.kind = Tok::Slash; return t;
            case '\\': t.kind = Tok::Backslash; return t;
            case '^': t.kind = Tok::Caret; return t;
            case '=': t.kind = Tok::Eq; return t;
            case '&':
                if (m_pos + 1 < m_text.size() &&
                    (m_text[m_pos] == 'h' || m_text[m_pos] == 'H' || m_text[m_pos] == 'o' || m_text[m_pos] == 'O') &&
                    (IsAlpha(m_text[m_pos + 1]) || IsDigit(m_text[m_pos + 1])))
                    throw ParseError{1032, "Invalid character", m_line};  // hex and octal literals are not supported
                t.kind = Tok::Amp;
                return t;
            case '<':
                if (m_pos < m_text.size() && m_text[m_pos] == '>') { ++m_pos; t.kind = Tok::Ne; return t; }
                if (m_pos < m_text.size() && m_text[m_pos] == '=') { ++m_pos; t.kind = Tok::Le; return t; }
                t.kind = Tok::Lt;
                return t;
            case '>':
                if (m_pos < m_text.size() && m_text[m_pos] == '=') { ++m_pos; t.kind = Tok::Ge; return t; }
                t.kind = Tok::Gt;
                return t;
            default: break;
        }
        throw ParseError{1032, "Invalid character", m_line};
    }

private:
    void SkipToLineEnd() {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') ++m_pos;
    }
    void SkipBlanks() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '\'') {
                SkipToLineEnd();
            } else if (c == '_' && Continuation()) {
                continue;
            } else {
                break;
            }
        }
    }
    // "_" followed by blanks and a line break joins the next line.
    bool Continuation() {
        std::size_t p = m_pos + 1;
        while (p < m_text.size() && (m_text[p] == ' ' || m_text[p] == '\t')) ++p;
        if (p >= m_text.size() || (m_text[p] != '\n' && m_text[p] != '\r')) return false;
        if (m_text[p] == '\r' && p + 1 < m_text.size() && m_text[p + 1] == '\n') ++p;
        m_pos = p + 1;
        ++m_line;
        return true;
    }
    Token Number(Token t) {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) ++m_pos;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            std::size_t p = m_pos + 1;
            if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) ++p;
            if (p >= m_text.size() || !IsDigit(m_text[p])) throw ParseError{1002, "Syntax error", m_line};
            while (p < m_text.size() && IsDigit(m_text[p])) ++p;
            m_pos = p;
        }
        std::string_view s = m_text.substr(start, m_pos - start);
        double d = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
        if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d))
            throw ParseError{6, "Overflow", m_line};
        t.kind = Tok::Number;
        t.num = d;
        t.text = s;
        return t;
    }
    Token String(Token t) {
        const std::size_t start = ++m_pos;
        while (true) {
            if (m_pos >= m_text.size() || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')
                throw ParseError{1033, "Unterminated string constant", m_line};
            if (m_text[m_pos] == '"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                    m_pos += 2;
                    continue;
                }
                break;
            }
            ++m_pos;
        }
        t.kind = Tok::String;
        t.text = m_text.substr(start, m_pos - start);  // still with doubled quotes
        ++m_pos;
        return t;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line;
};

// ---- Parser ---------------------------------------------------------------

constexpr int kMaxDepth = 200;

class Parser {
public:
    Parser(std::string_view text, int firstLine, Program& prog, const Environment* base)
        : m_lex(text, firstLine), m_prog(prog), m_base(base) {}

    void ParseProgram() {
        Advance();
        bool first = true;
        while (true) {
            while (m_tok.kind == Tok::Sep) Advance();
            if (m_tok.kind == Tok::End) break;
            Statement(first);
            first = false;
            if (m_tok.kind != Tok::Sep && m_tok.kind != Tok::End) Error(1025, "Expected end of statement");
        }
        if (m_prog.optionExplicit || (m_base && m_base->optionExplicit)) {
            for (Instr& in : m_prog.code)
                if ((in.op == Op::LoadLocal || in.op == Op::StoreLocal) && !m_prog.declared[in.a])
                    in = Instr{Op::Undefined, m_prog.AddString(m_prog.slotNames[in.a]), 0};
        }
    }

private:
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p) {
            if (++parser.m_depth > kMaxDepth) parser.Error(1002, "Expression too complex");
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };

    [[noreturn]] void Error(int number, const char* description) { throw ParseError{number, description, m_tok.line}; }
    void Advance() { m_tok = m_lex.Next(); }
    bool IsWord(const char* w) const { return m_tok.kind == Tok::Ident && EqualNoCase(m_tok.text, w); }
    void Emit(Op op, std::int32_t a = 0, std::int32_t b = 0) { m_prog.code.push_back(Instr{op, a, b}); }

    void Statement(bool first) {
        const auto begin = static_cast<std::uint32_t>(m_prog.code.size());
        const int line = m_tok.line;
        if (m_tok.kind != Tok::Ident) Error(1024, "Expected statement");
        if (IsWord("option")) {
            if (m_base) throw NeedWholeText{};
            if (!first) Error(1024, "Expected statement");
            Advance();
            if (!IsWord("explicit")) Error(1002, "Syntax error");
            Advance();
            m_prog.optionExplicit = true;
        } else if (IsWord("dim")) {
            if (m_base) throw NeedWholeText{};
            Advance();
            while (true) {
                if (m_tok.kind != Tok::Ident || IsReserved(m_tok.text)) Error(1010, "Expected identifier");
                auto it = m_prog.names.find(m_tok.text);
                int slot = it != m_prog.names.end() ? it->second : m_prog.AddSlot(m_tok.text, true);
                if (m_prog.dimmed[slot]) Error(1041, "Name redefined");
                m_prog.dimmed[slot] = 1;
                m_prog.declared[slot] = 1;
                Advance();
                if (m_tok.kind == Tok::LParen) Error(1025, "Expected end of statement");  // arrays
                if (m_tok.kind != Tok::Comma) break;
                Advance();
            }
        } else {
            if (IsReserved(m_tok.text)) Error(1024, "Expected statement");
            AssignmentOrCall();
        }
        const auto end = static_cast<std::uint32_t>(m_prog.code.size());
        if (end != begin) m_prog.stmts.push_back(Stmt{begin, end, line});
    }

    void AssignmentOrCall() {
        const std::string_view name = m_tok.text;
        Advance();
        std::string_view member;
        int members = 0;
        while (m_tok.kind == Tok::Dot) {
            Advance();
            if (m_tok.kind != Tok::Ident) Error(1010, "Expected identifier");
            if (members++ == 0) member = m_tok.text;
            Advance();
        }
        if (m_tok.kind == Tok::Eq) {
            Advance();
            Expression();
            if (members == 0) {
                if (EqualNoCase(name, "result")) {
                    Emit(Op::MemberError, 501, m_prog.AddString("Illegal assignment: 'Result'"));
                } else {
                    Emit(Op::StoreLocal, StoreSlot(name));
                }
            } else if (members == 1 && EqualNoCase(name, "result") && EqualNoCase(member, "dwert")) {
                Emit(Op::StoreResult);
                m_prog.assignsResult = true;
            } else {
                EmitMemberError(name);
            }
            return;
        }
        if (members != 0) Error(1025, "Expected end of statement");
        // A call whose value is discarded.
        int argc = 0;
        if (m_tok.kind == Tok::LParen) argc = Arguments();
        EmitCall(name, argc);
        Emit(Op::Pop);
    }

    void EmitMemberError(std::string_view name) {
        if (EqualNoCase(name, "result"))
            Emit(Op::MemberError, 438, m_prog.AddString("Object doesn't support this property or method"));
        else
            Emit(Op::MemberError, 424, m_prog.AddString("Object required: '" + std::string(name) + "'"));
    }

    void EmitCall(std::string_view name, int argc) {
        if (const FnInfo* f = FindFunction(name)) {
            if (argc < f->minArgs || argc > f->maxArgs)
                Emit(Op::MemberError, 450,
                     m_prog.AddString("Wrong number of arguments or invalid property assignment: '" +
                                      std::string(name) + "'"));
            else
                Emit(Op::Call, static_cast<std::int32_t>(f->fn), argc);
        } else {
            Emit(Op::CallUnknown, m_prog.AddString(std::string(name)), argc);
        }
    }

    int Arguments() {  // at "("
        Advance();
        int argc = 0;
        if (m_tok.kind != Tok::RParen) {
            while (true) {
                Expression();
                ++argc;
                if (m_tok.kind != Tok::Comma) break;
                Advance();
            }
        }
        if (m_tok.kind != Tok::RParen) Error(1006, "Expected ')'");
        Advance();
        return argc;
    }

    int StoreSlot(std::string_view name) {
        auto it = m_prog.names.find(name);
        if (it != m_prog.names.end()) return it->second;
        bool isDeclared = false;
        if (m_base) {
            auto b = m_base->names.find(name);
            if (b != m_base->names.end()) isDeclared = m_base->declared[b->second] != 0;
        }
        return m_prog.AddSlot(name, isDeclared);
    }

    void EmitLoad(std::string_view name) {
        auto it = m_prog.names.find(name);
        if (it != m_prog.names.end()) {
            Emit(Op::LoadLocal, it->second);
            return;
        }
        if (m_base) {
            auto b = m_base->names.find(name);
            if (b != m_base->names.end()) {
                if (m_base->optionExplicit && !m_base->declared[b->second])
                    Emit(Op::Undefined, m_prog.AddString(std::string(name)));
                else
                    Emit(Op::LoadBase, b->second);
                return;
            }
        }
        Emit(Op::LoadLocal, m_prog.AddSlot(name, false));
    }

    // expression := imp
    void Expression() {
        DepthGuard guard(*this);
        Binary(0);
    }

    // The loosest levels, in order: Imp, Eqv, Xor, Or, And.
    void Binary(int level) {
        static const char* const kWords[] = {"imp", "eqv", "xor", "or", "and"};
        static const Op kOps[] = {Op::Imp, Op::Eqv, Op::Xor, Op::Or, Op::And};
        if (level == 5) {
            NotExpr();
            return;
        }
        Binary(level + 1);
        while (IsWord(kWords[level])) {
            Advance();
            Binary(level + 1);
            Emit(kOps[level]);
        }
    }

    void NotExpr() {
        if (IsWord("not")) {
            DepthGuard guard(*this);
            Advance();
            NotExpr();
            Emit(Op::Not);
            return;
        }
        Comparison();
    }

    void Comparison() {
        Concat();
        while (true) {
            Op op;
            switch (m_tok.kind) {
                case Tok::Eq: op = Op::Eq; break;
                case Tok::Ne: op = Op::Ne; break;
                case Tok::Lt: op = Op::Lt; break;
                case Tok::Gt: op = Op::Gt; break;
                case Tok::Le: op = Op::Le; break;
                case Tok::Ge: op = Op::Ge; break;
                default:
                    if (IsWord("is")) Error(1002, "Syntax error");  // objects are not supported
                    return;
            }
            Advance();
            Concat();
            Emit(op);
        }
    }

    void Concat() {
        Additive();
        while (m_tok.kind == Tok::Amp) {
            Advance();
            Additive();
            Emit(Op::Cat);
        }
    }

    void Additive() {
        Modulo();
        while (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus) {
            const Op op = m_tok.kind == Tok::Plus ? Op::Add : Op::Sub;
            Advance();
            Modulo();
            Emit(op);
        }
    }

    void Modulo() {
        IntDivision();
        while (IsWord("mod")) {
            Advance();
            IntDivision();
            Emit(Op::Mod);
        }
    }

    void IntDivision() {
        Multiplicative();
        while (m_tok.kind == Tok::Backslash) {
            Advance();
            Multiplicative();
            Emit(Op::IDiv);
        }
    }

    void Multiplicative() {
        Unary();
        while (m_tok.kind == Tok::Star || m_tok.kind == Tok::Slash) {
            const Op op = m_tok.kind == Tok::Star ? Op::Mul : Op::Div;
            Advance();
            Unary();
            Emit(op);
        }
    }

    void Unary() {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            DepthGuard guard(*this);
            const bool neg = m_tok.kind == Tok::Minus;
            Advance();
            Unary();
            if (neg) Emit(Op::Neg);
            return;
        }
        Power();
    }

    void Power() {
        Primary();
        while (m_tok.kind == Tok::Caret) {
            Advance();
            PowerOperand();
            Emit(Op::Pow);
        }
    }

    void PowerOperand() {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            DepthGuard guard(*this);
            const bool neg = m_tok.kind == Tok::Minus;
            Advance();
            PowerOperand();
            if (neg) Emit(Op::Neg);
            return;
        }
        Primary();
    }

    void Primary() {
        switch (m_tok.kind) {
            case Tok::Number:
                m_prog.nums.push_back(m_tok.num);
                Emit(Op::PushNum, static_cast<std::int32_t>(m_prog.nums.size() - 1));
                Advance();
                return;
            case Tok::String: {
                std::string s;
                s.reserve(m_tok.text.size());
                for (std::size_t i = 0; i < m_tok.text.size(); ++i) {
                    s.push_back(m_tok.text[i]);
                    if (m_tok.text[i] == '"') ++i;  // "" is one quote
                }
                Emit(Op::PushStr, m_prog.AddString(std::move(s)));
                Advance();
                return;
            }
            case Tok::LParen:
                Advance();
                Expression();
                if (m_tok.kind != Tok::RParen) Error(1006, "Expected ')'");
                Advance();
                return;
            case Tok::Ident: break;
            default: Error(1002, "Syntax error");
        }
        if (IsWord("true") || IsWord("false")) {
            Emit(Op::PushBool, IsWord("true") ? 1 : 0);
            Advance();
            return;
        }
        if (IsWord("empty")) {
            Emit(Op::PushEmpty);
            Advance();
            return;
        }
        if (IsReserved(m_tok.text)) Error(1002, "Syntax error");
        const std::string_view name = m_tok.text;
        Advance();
        if (m_tok.kind == Tok::Dot) {
            std::string_view member;
            int members = 0;
            while (m_tok.kind == Tok::Dot) {
                Advance();
                if (m_tok.kind != Tok::Ident) Error(1010, "Expected identifier");
                if (members++ == 0) member = m_tok.text;
                Advance();
            }
            if (m_tok.kind == Tok::LParen) {
                Arguments();
                EmitMemberError(name);
            } else if (members == 1 && EqualNoCase(name, "result") && EqualNoCase(member, "dwert")) {
                Emit(Op::LoadResult);
            } else {
                EmitMemberError(name);
            }
            return;
        }
        if (m_tok.kind == Tok::LParen) {
            const int argc = Arguments();
            EmitCall(name, argc);
            return;
        }
        if (EqualNoCase(name, "result")) {
            EmitMemberError(name);
            return;
        }
        EmitLoad(name);
    }

    Lexer m_lex;
    Token m_tok;
    Program& m_prog;
    const Environment* m_base;
    int m_depth = 0;
};

// ---- Execution --------------------------------------------------------------

bool Compare(Op op, const Value& l, const Value& r) {
    int c;
    if ((l.kind == Kind::Str || l.kind == Kind::Empty) && (r.kind == Kind::Str || r.kind == Kind::Empty) &&
        (l.kind == Kind::Str || r.kind == Kind::Str)) {
        const int s = std::string_view(l.str).compare(r.str);
        c = s < 0 ? -1 : (s > 0 ? 1 : 0);
    } else {
        const double a = ToNumber(l), b = ToNumber(r);
        c = a < b ? -1 : (a > b ? 1 : 0);
    }
    switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        default: return c >= 0;
    }
}

Value Logical(Op op, const Value& l, const Value& r) {
    if (l.kind == Kind::Bool && r.kind == Kind::Bool) {
        const bool a = l.num != 0.0, b = r.num != 0.0;
        switch (op) {
            case Op::And: return Value::Boolean(a && b);
            case Op::Or: return Value::Boolean(a || b);
            case Op::Xor: return Value::Boolean(a != b);
            case Op::Eqv: return Value::Boolean(a == b);
            default: return Value::Boolean(!a || b);
        }
    }
    const std::uint32_t a = static_cast<std::uint32_t>(ToLong(l)), b = static_cast<std::uint32_t>(ToLong(r));
    std::uint32_t v;
    switch (op) {
        case Op::And: v = a & b; break;
        case Op::Or: v = a | b; break;
        case Op::Xor: v = a ^ b; break;
        case Op::Eqv: v = ~(a ^ b); break;
        default: v = ~a | b; break;
    }
    return Value::Number(static_cast<double>(static_cast<std::int32_t>(v)));
}

Value Arithmetic(Op op, const Value& l, const Value& r) {
    switch (op) {
        case Op::Add:
            if (l.kind == Kind::Str && r.kind == Kind::Str) return Value::Text(l.str + r.str);
            return Value::Number(Finite(ToNumber(l) + ToNumber(r)));
        case Op::Sub: return Value::Number(Finite(ToNumber(l) - ToNumber(r)));
        case Op::Mul: return Value::Number(Finite(ToNumber(l) * ToNumber(r)));
        case Op::Div: {
            const double a = ToNumber(l), b = ToNumber(r);
            if (b == 0.0) Fail(11, "Division by zero");
            return Value::Number(Finite(a / b));
        }
        case Op::Pow: {
            const double a = ToNumber(l), b = ToNumber(r);
            return Value::Number(Finite(std::pow(a, b)));
        }
        case Op::IDiv: {
            const std::int64_t a = ToLong(l), b = ToLong(r);
            if (b == 0) Fail(11, "Division by zero");
            const std::int64_t q = a / b;
            if (q > 2147483647) Fail(6, "Overflow");
            return Value::Number(static_cast<double>(q));
        }
        case Op::Mod: {
            const std::int64_t a = ToLong(l), b = ToLong(r);
            if (b == 0) Fail(11, "Division by zero");
            return Value::Number(static_cast<double>(a % b));
        }
        case Op::Cat: return Value::Text(ToText(l) + ToText(r));
        default: break;
    }
    return {};
}

struct RunFailure {
    int number;
    std::string description;
    int line;
};

// Runs a program; locals has one slot per program slot. On failure answers the
// error with the failing statement's line.
std::optional<RunFailure> Execute(const Program& prog, const Environment* base, std::vector<Value>& locals,
                                  double& result, std::vector<Value>& stack) {
    const Stmt* current = nullptr;
    try {
        for (const Stmt& st : prog.stmts) {
            current = &st;
            stack.clear();
            for (std::uint32_t pc = st.begin; pc < st.end; ++pc) {
                const Instr& in = prog.code[pc];
                switch (in.op) {
                    case Op::PushNum: stack.push_back(Value::Number(prog.nums[in.a])); break;
                    case Op::PushStr: stack.push_back(Value::Text(prog.strs[in.a])); break;
                    case Op::PushBool: stack.push_back(Value::Boolean(in.a != 0)); break;
                    case Op::PushEmpty: stack.emplace_back(); break;
                    case Op::LoadLocal: stack.push_back(locals[in.a]); break;
                    case Op::LoadBase: stack.push_back(base->values[in.a]); break;
                    case Op::LoadResult: stack.push_back(Value::Number(result)); break;
                    case Op::StoreLocal:
                        locals[in.a] = std::move(stack.back());
                        stack.pop_back();
                        break;
                    case Op::StoreResult:
                        result = ToNumber(stack.back());
                        stack.pop_back();
                        break;
                    case Op::Undefined: Fail(500, "Variable is undefined: '" + prog.strs[in.a] + "'");
                    case Op::MemberError: Fail(in.a, prog.strs[in.b]);
                    case Op::CallUnknown: Fail(13, "Type mismatch: '" + prog.strs[in.a] + "'");
                    case Op::Call: {
                        const std::size_t first = stack.size() - static_cast<std::size_t>(in.b);
                        Value v = CallFunction(static_cast<Fn>(in.a), &stack[first], in.b);
                        stack.resize(first);
                        stack.push_back(std::move(v));
                        break;
                    }
                    case Op::Pop: stack.pop_back(); break;
                    case Op::Neg: {
                        Value& v = stack.back();
                        v = Value::Number(-ToNumber(v));
                        break;
                    }
                    case Op::Not: {
                        Value& v = stack.back();
                        if (v.kind == Kind::Bool)
                            v = Value::Boolean(v.num == 0.0);
                        else
                            v = Value::Number(static_cast<double>(~ToLong(v)));
                        break;
                    }
                    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: {
                        const bool b = Compare(in.op, stack[stack.size() - 2], stack.back());
                        stack.pop_back();
                        stack.back() = Value::Boolean(b);
                        break;
                    }
                    case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: {
                        Value v = Logical(in.op, stack[stack.size() - 2], stack.back());
                        stack.pop_back();
                        stack.back() = std::move(v);
                        break;
                    }
                    default: {
                        Value& l = stack[stack.size() - 2];
                        if (l.kind == Kind::Num && stack.back().kind == Kind::Num) {
                            // The common case without building values.
                            const double a = l.num, b = stack.back().num;
                            double v;
                            switch (in.op) {
                                case Op::Add: v = a + b; break;
                                case Op::Sub: v = a - b; break;
                                case Op::Mul: v = a * b; break;
                                case Op::Div:
                                    if (b == 0.0) Fail(11, "Division by zero");
                                    v = a / b;
                                    break;
                                default: {
                                    Value r = Arithmetic(in.op, l, stack.back());
                                    stack.pop_back();
                                    stack.back() = std::move(r);
                                    continue;
                                }
                            }
                            stack.pop_back();
                            stack.back().num = Finite(v);
                            break;
                        }
                        Value r = Arithmetic(in.op, l, stack.back());
                        stack.pop_back();
                        stack.back() = std::move(r);
                        break;
                    }
                }
            }
        }
    } catch (RunError& e) {
        return RunFailure{e.number, std::move(e.description), current ? current->line : 0};
    }
    return std::nullopt;
}

int CountLines(std::string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++n;
        } else if (text[i] == '\r') {
            ++n;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return n;
}

std::string LineText(std::string_view text, int line) {
    std::size_t i = 0;
    for (int n = 0; n < line && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++n;
        } else if (text[i] == '\r') {
            ++n;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    std::size_t e = i;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
    return std::string(text.substr(i, e - i));
}

// A prefix may be reused when it ends with a complete line (not one continued
// by " _").
bool PrefixReusable(std::string_view prefix) {
    // Only a final LF: a final CR could join an LF at the start of the body.
    std::size_t e = prefix.size();
    if (e == 0 || prefix[e - 1] != '\n') return false;
    --e;
    if (e > 0 && prefix[e - 1] == '\r') --e;
    while (e > 0 && (prefix[e - 1] == ' ' || prefix[e - 1] == '\t')) --e;
    return !(e > 0 && prefix[e - 1] == '_');
}

}  // namespace

// ---- Interpreter ------------------------------------------------------------

struct FormulaInterpreter::Impl {
    // The cached prefix and what its parse and run left.
    bool cached = false;
    std::string prefix;
    int prefixLines = 0;
    std::optional<ParseError> prefixParseError;
    std::optional<RunFailure> prefixRunError;
    std::optional<double> prefixResult;  // Result.dWert as the prefix left it
    Environment env;

    // Buffers reused from run to run.
    Program prog;
    std::vector<Value> locals;
    std::vector<Value> stack;

    static void SetError(FormulaError& err, FormulaError::Kind kind, int number, std::string description,
                         int line, std::string lineText) {
        err.kind = kind;
        err.number = number;
        err.description = std::move(description);
        err.line = line;
        err.lineText = std::move(lineText);
    }

    // Parses and runs text as a whole script.
    bool RunWhole(std::string_view text, double& result, FormulaError& err) {
        prog.Clear();
        try {
            Parser(text, 0, prog, nullptr).ParseProgram();
        } catch (ParseError& e) {
            SetError(err, FormulaError::Kind::Parse, e.number, std::move(e.description), e.line, LineText(text, e.line));
            return false;
        }
        locals.assign(prog.slotNames.size(), Value{});
        if (auto f = Execute(prog, nullptr, locals, result, stack)) {
            SetError(err, FormulaError::Kind::Run, f->number, std::move(f->description), f->line, LineText(text, f->line));
            return false;
        }
        return true;
    }

    void CachePrefix(std::string_view text) {
        cached = true;
        prefix.assign(text);
        prefixLines = CountLines(text);
        prefixParseError.reset();
        prefixRunError.reset();
        prefixResult.reset();
        env.names.clear();
        env.values.clear();
        env.declared.clear();
        env.optionExplicit = false;
        prog.Clear();
        try {
            Parser(text, 0, prog, nullptr).ParseProgram();
        } catch (ParseError& e) {
            prefixParseError = std::move(e);
            return;
        }
        env.values.assign(prog.slotNames.size(), Value{});
        double result = 0.0;
        prefixRunError = Execute(prog, nullptr, env.values, result, stack);
        if (prog.assignsResult) prefixResult = result;
        env.names = std::move(prog.names);
        env.declared = std::move(prog.declared);
        env.optionExplicit = prog.optionExplicit;
    }

    bool Run(std::string_view pre, std::string_view body, double& result, FormulaError& err) {
        if (!PrefixReusable(pre)) {
            std::string whole;
            whole.reserve(pre.size() + body.size());
            whole.append(pre).append(body);
            return RunWhole(whole, result, err);
        }
        if (!cached || prefix != pre) CachePrefix(pre);
        if (prefixParseError) {
            SetError(err, FormulaError::Kind::Parse, prefixParseError->number, prefixParseError->description,
                     prefixParseError->line, LineText(prefix, prefixParseError->line));
            return false;
        }
        prog.Clear();
        try {
            Parser(body, prefixLines, prog, &env).ParseProgram();
        } catch (ParseError& e) {
            SetError(err, FormulaError::Kind::Parse, e.number, std::move(e.description), e.line,
                     LineText(body, e.line - prefixLines));
            return false;
        } catch (NeedWholeText&) {
            std::string whole(pre);
            whole.append(body);
            return RunWhole(whole, result, err);
        }
        if (prefixResult) result = *prefixResult;
        if (prefixRunError) {
            SetError(err, FormulaError::Kind::Run, prefixRunError->number, prefixRunError->description,
                     prefixRunError->line, LineText(prefix, prefixRunError->line));
            return false;
        }
        locals.assign(prog.slotNames.size(), Value{});
        if (auto f = Execute(prog, &env, locals, result, stack)) {
            SetError(err, FormulaError::Kind::Run, f->number, std::move(f->description), f->line,
                     LineText(body, f->line - prefixLines));
            return false;
        }
        return true;
    }
};

FormulaInterpreter::FormulaInterpreter() : m_impl(std::make_unique<Impl>()) {}
FormulaInterpreter::~FormulaInterpreter() = default;

bool FormulaInterpreter::Run(std::string_view prefix, std::string_view body, double& result, FormulaError& error) {
    error = FormulaError{};
    return m_impl->Run(prefix, body, result, error);
}

void FormulaInterpreter::Reset() {
    m_impl->cached = false;
    m_impl->prefix.clear();
    m_impl->env = Environment{};
}

}  // namespace krv

#pragma once
// What the phases of the formula interpreter share: names, values, errors and
// the compiled program. The lexer (FormulaLexer.h) cuts the text into tokens,
// the parser (FormulaParser.h) compiles them into a Program of stack-machine
// instructions, the evaluation (FormulaEvaluation.h) runs a Program.
// FormulaInterpreter.h documents the language.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krv::formula {

// ---- Names --------------------------------------------------------------

inline char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const
    {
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

// True for VBScript's keywords, which the subset does not allow as names.
bool IsReserved(std::string_view w);

// ---- Values -------------------------------------------------------------

enum class Kind : std::uint8_t { Empty, Bool, Num, Str };

struct Value {
    Kind kind = Kind::Empty;
    double num = 0.0;  // the number; for Bool -1 or 0
    std::string str;

    static Value Number(double d)
    {
        Value v;
        v.kind = Kind::Num;
        v.num = d;
        return v;
    }
    static Value Boolean(bool b)
    {
        Value v;
        v.kind = Kind::Bool;
        v.num = b ? -1.0 : 0.0;
        return v;
    }
    static Value Text(std::string s)
    {
        Value v;
        v.kind = Kind::Str;
        v.str = std::move(s);
        return v;
    }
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

// A run error with the line of the statement that failed.
struct RunFailure {
    int number;
    std::string description;
    int line;
};

// ---- Built-in functions -------------------------------------------------

enum class Fn : std::uint8_t { Abs, Atn, Cos, Exp, Fix, Int, Log, Round, Sgn, Sin, Sqr, Tan, CDbl, CInt, CLng };

struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};
// The built-in function of that name (any case), or null.
const FnInfo* FindFunction(std::string_view name);

// ---- Program --------------------------------------------------------------

enum class Op : std::uint8_t {
    PushNum,
    PushStr,
    PushBool,
    PushEmpty,
    LoadLocal,
    LoadBase,
    LoadResult,
    StoreLocal,
    StoreResult,
    Undefined,    // a: name index; run error 500
    MemberError,  // a: error number, b: name index
    CallUnknown,  // a: name index
    Call,         // a: function, b: argument count
    Pop,
    Neg,
    Not,
    Pow,
    Mul,
    Div,
    IDiv,
    Mod,
    Add,
    Sub,
    Cat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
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
    NameMap names;                  // local name -> slot
    std::vector<std::string> slotNames;
    std::vector<char> declared;  // per slot
    std::vector<char> dimmed;    // per slot: declared by Dim in this text
    bool optionExplicit = false;
    bool assignsResult = false;

    void Clear()
    {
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
    int AddSlot(std::string_view name, bool isDeclared)
    {
        int slot = static_cast<int>(slotNames.size());
        names.emplace(std::string(name), slot);
        slotNames.emplace_back(name);
        declared.push_back(isDeclared ? 1 : 0);
        dimmed.push_back(0);
        return slot;
    }
    int AddString(std::string s)
    {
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

}  // namespace krv::formula

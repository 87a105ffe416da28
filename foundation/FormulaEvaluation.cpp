/*
 * Runs compiled formulas in two ways that have to agree on their numbers. Execute steps through a
 * Program's statements on a stack of tagged values, converting text, booleans and empty values as
 * the operators ask, and turns a helper's RunError into a RunFailure carrying the statement's
 * line. BuildNumeric translates a one-statement program that handles numbers alone, and
 * ExecuteNumeric runs that form on a fixed array of doubles, answering false instead of describing
 * an error. Both loops share CallNumber, Finite and the rounding helpers, but each writes out its
 * own operators, so a change to an operator must be made in both.
 */
#include "foundation/FormulaEvaluation.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace krv::formula {
namespace {

// Leaves the evaluation by exception, so helpers can return plain values; Execute turns it into a
// RunFailure and ExecuteNumeric into false.
[[noreturn]] void Fail(int number, std::string description)
{
    throw RunError{number, std::move(description)};
}

// Kept out of line and marked cold so that the check in Finite, made after nearly every operation,
// stays a single branch in the loops.
[[noreturn, gnu::noinline, gnu::cold]] void FailNotFinite(double d)
{
    // Not a number means the operation has no real answer, as (-8) ^ 0.5; an infinity means the
    // answer is too large, as 1e308 * 10.
    if (std::isnan(d))
        Fail(5, "Invalid procedure call or argument");
    Fail(6, "Overflow");
}

// Passes d through or fails, so an infinity or NaN from an operation never becomes the operand of
// the next one.
inline double Finite(double d)
{
    if (!std::isfinite(d))
        FailNotFinite(d);
    return d;
}

// Pushes a copy of v; a number or an empty value copies no string.
inline void PushCopy(std::vector<Value>& stack, const Value& v)
{
    if (v.kind == Kind::Str) {
        stack.push_back(v);
        return;
    }
    Value& top = stack.emplace_back();
    top.kind = v.kind;
    top.num = v.num;
}

// Fills the new slot in place, which spares building a Value and moving it in.
inline void PushNumber(std::vector<Value>& stack, double d)
{
    Value& top = stack.emplace_back();
    top.kind = Kind::Num;
    top.num = d;
}

// Reads the whole of s as a number, apart from blanks and tabs around it: " -1.5e3 " gives -1500,
// while "12abc" and an empty text give nothing.
std::optional<double> ParseNumberText(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    s = s.substr(b, e - b);
    bool neg = false;
    // The sign is taken off by hand because from_chars accepts no leading plus.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    // Asking for a digit or a point here refuses a second sign, as in "--5", and the words "inf"
    // and "nan", which from_chars would read.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.'))
        return std::nullopt;
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // A number too large for a double comes back as an error code, so it counts as text that is no
    // number; the test on p refuses anything left after the number.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d))
        return std::nullopt;
    return neg ? -d : d;
}

// Empty counts as 0 and text must read as a number in full, else the run fails with error 13.
double ToNumber(const Value& v)
{
    switch (v.kind) {
    case Kind::Empty: return 0.0;
    case Kind::Bool:
    case Kind::Num: return v.num;
    case Kind::Str: {
        auto d = ParseNumberText(v.str);
        if (!d)
            Fail(13, "Type mismatch");
        return *d;
    }
    }
    return 0.0;
}

// Round half to even, as VBScript's CLng and Round do.
double RoundHalfEven(double y)
{
    // Working from floor makes d lie between 0 and 1 for negative values too. At exactly 0.5 the
    // even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd, so it
    // gives -2.
    double r = std::floor(y);
    double d = y - r;
    if (d > 0.5 || (d == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return r;
}

// Rounds first and checks the range after, so 2147483647.4 still fits while 2147483647.5 rounds up
// to 2147483648 and overflows.
std::int32_t LongOf(double d)
{
    double r = RoundHalfEven(d);
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused as
    // well; converting a value outside the range would be undefined behaviour.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        Fail(6, "Overflow");
    return static_cast<std::int32_t>(r);
}

std::int32_t ToLong(const Value& v)
{
    return LongOf(ToNumber(v));
}

// Writes d with up to 15 significant digits, which hides binary noise: 0.1 + 0.2 comes out as 0.3.
std::string NumberText(double d)
{
    // Also catches negative zero, which to_chars would write as "-0".
    if (d == 0.0)
        return "0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    std::string s(buf, ec == std::errc() ? p : buf);
    // to_chars writes a small exponent letter; 1e+20 becomes 1E+20.
    for (char& c : s)
        if (c == 'e')
            c = 'E';
    return s;
}

std::string ToText(const Value& v)
{
    switch (v.kind) {
    case Kind::Empty: return {};
    case Kind::Bool: return v.num != 0.0 ? "True" : "False";
    case Kind::Num: return NumberText(v.num);
    case Kind::Str: return v.str;
    }
    return {};
}

// Scales by 10^n, rounds half to even and scales back: x = 0.125 with n = 2 gives 12.5, then 12,
// then 0.12.
double RoundDecimals(double x, std::int32_t n)
{
    if (n < 0)
        Fail(5, "Invalid procedure call or argument");
    if (n == 0)
        return RoundHalfEven(x);
    // 10^309 is beyond a double, so x is returned before the power could become infinite.
    if (n > 308)
        return x;
    double f = std::pow(10.0, n);
    double y = x * f;
    // 4503599627370496 is 2^52, from where on doubles are whole numbers; rounding there could
    // change nothing, and scaling back might disturb the last digits.
    if (!std::isfinite(y) || std::fabs(y) >= 4503599627370496.0)
        return x;  // no fraction left at that scale
    return RoundHalfEven(y) / f;
}

// The function of x (and of the count of decimals for Round, null: none).
double CallNumber(Fn fn, double x, const double* second)
{
    switch (fn) {
    case Fn::Abs: return std::fabs(x);
    case Fn::Atn: return std::atan(x);
    case Fn::Cos: return Finite(std::cos(x));
    case Fn::Sin: return Finite(std::sin(x));
    case Fn::Tan: return Finite(std::tan(x));
    case Fn::Exp: return Finite(std::exp(x));
    // Fix cuts toward zero and Int goes down: -2.5 gives -2 with Fix and -3 with Int.
    case Fn::Fix: return std::trunc(x);
    case Fn::Int: return std::floor(x);
    case Fn::Log:
        if (x <= 0.0)
            Fail(5, "Invalid procedure call or argument");
        return std::log(x);
    case Fn::Sqr:
        if (x < 0.0)
            Fail(5, "Invalid procedure call or argument");
        return std::sqrt(x);
    case Fn::Sgn: return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
    case Fn::Round: return RoundDecimals(x, second ? LongOf(*second) : 0);
    case Fn::CDbl: return x;
    case Fn::CInt: {
        double r = RoundHalfEven(x);
        // The range is tested on the rounded value: 32767.4 passes, 32767.5 becomes 32768 and
        // overflows.
        if (!(r >= -32768.0 && r <= 32767.0))
            Fail(6, "Overflow");
        return r;
    }
    case Fn::CLng: return LongOf(x);
    }
    return x;
}

// Needs at least one argument, since args[0] is read unasked. Arguments are converted from left to
// right, so when both are bad the first one decides the error.
Value CallFunction(Fn fn, const Value* args, int argc)
{
    const double x = ToNumber(args[0]);
    if (argc > 1) {
        const double second = ToNumber(args[1]);
        return Value::Number(CallNumber(fn, x, &second));
    }
    return Value::Number(CallNumber(fn, x, nullptr));
}

bool Compare(Op op, const Value& l, const Value& r)
{
    int c;
    // Compares as text only when one side is text and the other is text or empty. "10" against "9"
    // is thus smaller, by its first character, but "10" against the number 9 goes through ToNumber
    // and is greater. Text order is by bytes, so case counts.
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

Value Logical(Op op, const Value& l, const Value& r)
{
    // Two booleans give a boolean; any other pair is rounded to 32-bit integers and combined bit
    // by bit, so 6 And 3 gives 2.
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
    // The bits are combined unsigned and read back as signed at the end: 5 Eqv 3 is ~(5 ^ 3) = ~6
    // = -7.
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

// a followed by b, within the bound of string lengths.
Value Joined(const std::string& a, const std::string& b)
{
    // Checked before allocating, so a script that keeps doubling a string fails here and not by
    // using up memory.
    if (a.size() + b.size() > kMaxStringLength)
        Fail(14, "Out of string space");
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return Value::Text(std::move(s));
}

Value Arithmetic(Op op, const Value& l, const Value& r)
{
    switch (op) {
    case Op::Add:
        // Only two texts are joined: "1" + "2" gives "12", but "1" + 2 gives 3.
        if (l.kind == Kind::Str && r.kind == Kind::Str)
            return Joined(l.str, r.str);
        return Value::Number(Finite(ToNumber(l) + ToNumber(r)));
    case Op::Sub: return Value::Number(Finite(ToNumber(l) - ToNumber(r)));
    case Op::Mul: return Value::Number(Finite(ToNumber(l) * ToNumber(r)));
    case Op::Div: {
        const double a = ToNumber(l), b = ToNumber(r);
        // Tested before dividing, because 0 / 0 would otherwise reach Finite as NaN and be
        // reported with error 5 in place of 11.
        if (b == 0.0)
            Fail(11, "Division by zero");
        return Value::Number(Finite(a / b));
    }
    case Op::Pow: {
        const double a = ToNumber(l), b = ToNumber(r);
        return Value::Number(Finite(std::pow(a, b)));
    }
    case Op::IDiv: {
        const std::int64_t a = ToLong(l), b = ToLong(r);
        if (b == 0)
            Fail(11, "Division by zero");
        const std::int64_t q = a / b;
        if (q > 2147483647)
            Fail(6, "Overflow");
        return Value::Number(static_cast<double>(q));
    }
    case Op::Mod: {
        const std::int64_t a = ToLong(l), b = ToLong(r);
        if (b == 0)
            Fail(11, "Division by zero");
        // The remainder takes the sign of the left operand: -7 Mod 3 gives -1.
        return Value::Number(static_cast<double>(a % b));
    }
    case Op::Cat: return Joined(ToText(l), ToText(r));
    default: break;
    }
    return {};
}

}  // namespace

// A failing run keeps what earlier statements did: if the first statement stored to result and the
// second fails, result holds the first one's value. base may be null only when prog has no
// LoadBase, and locals must already have a slot for each index used.
std::optional<RunFailure> Execute(const Program& prog, const Environment* base, std::vector<Value>& locals,
                                  double& result, std::vector<Value>& stack)
{
    const Stmt* current = nullptr;
    try {
        for (const Stmt& st : prog.stmts) {
            // Remembered outside the try block so the handlers can name the failing statement's
            // line.
            current = &st;
            // Each statement starts with an empty stack, while the vector keeps its memory for the
            // next one.
            stack.clear();
            for (std::uint32_t pc = st.begin; pc < st.end; ++pc) {
                const Instr& in = prog.code[pc];
                switch (in.op) {
                case Op::PushNum: PushNumber(stack, prog.nums[in.a]); break;
                case Op::PushStr: stack.push_back(Value::Text(prog.strs[in.a])); break;
                case Op::PushBool: stack.push_back(Value::Boolean(in.a != 0)); break;
                case Op::PushEmpty: stack.emplace_back(); break;
                case Op::LoadLocal: PushCopy(stack, locals[in.a]); break;
                case Op::LoadBase: PushCopy(stack, base->values[in.a]); break;
                case Op::LoadResult: PushNumber(stack, result); break;
                case Op::StoreLocal:
                    locals[in.a] = std::move(stack.back());
                    stack.pop_back();
                    break;
                case Op::StoreResult:
                    result = ToNumber(stack.back());
                    stack.pop_back();
                    break;
                // This and the next two carry errors fixed at compile time but raised only when
                // reached, so the statements before them have taken effect. Fail does not return,
                // hence no break.
                case Op::Undefined: Fail(500, "Variable is undefined: '" + prog.strs[in.a] + "'");
                case Op::MemberError: Fail(in.a, prog.strs[in.b]);
                case Op::CallUnknown: Fail(13, "Type mismatch: '" + prog.strs[in.a] + "'");
                case Op::Call: {
                    // The arguments lie on the stack in call order, the first one deepest.
                    const std::size_t first = stack.size() - static_cast<std::size_t>(in.b);
                    // The answer is held in v until the arguments are removed, because
                    // CallFunction reads them straight from the stack.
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
                    // A boolean is negated, anything else has its bits flipped: Not 5 gives -6.
                    if (v.kind == Kind::Bool)
                        v = Value::Boolean(v.num == 0.0);
                    else
                        v = Value::Number(static_cast<double>(~ToLong(v)));
                    break;
                }
                case Op::Eq:
                case Op::Ne:
                case Op::Lt:
                case Op::Gt:
                case Op::Le:
                case Op::Ge: {
                    // The operands are read in place and popped only afterwards; the result then
                    // overwrites the left one. The other binary operators follow the same order.
                    const bool b = Compare(in.op, stack[stack.size() - 2], stack.back());
                    stack.pop_back();
                    stack.back() = Value::Boolean(b);
                    break;
                }
                case Op::And:
                case Op::Or:
                case Op::Xor:
                case Op::Eqv:
                case Op::Imp: {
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
                            if (b == 0.0)
                                Fail(11, "Division by zero");
                            v = a / b;
                            break;
                        default: {
                            Value r = Arithmetic(in.op, l, stack.back());
                            stack.pop_back();
                            stack.back() = std::move(r);
                            // Arithmetic has already shrunk the stack, so this goes on to the next
                            // instruction and skips the pop below, which would remove the result.
                            continue;
                        }
                        }
                        stack.pop_back();
                        // The slot left on top is the left operand, already of kind Num, so only
                        // its number needs replacing.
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
    } catch (const std::bad_alloc&) {
        return RunFailure{7, "Out of memory", current ? current->line : 0};
    }
    return std::nullopt;
}

}  // namespace krv::formula

namespace krv::formula {

// Walks the code once, tracking how deep the stack would be. For 1 + 2 * 3 the depth goes 1, 2, 3,
// then 2 after the multiplication, 1 after the addition and 0 after the store.
std::optional<NumericProgram> BuildNumeric(const Program& prog, const Environment* base)
{
    if (prog.stmts.size() != 1)
        return std::nullopt;
    const Stmt& st = prog.stmts.front();
    NumericProgram out;
    out.code.reserve(st.end - st.begin);
    int depth = 0;
    for (std::uint32_t pc = st.begin; pc < st.end; ++pc) {
        const Instr& in = prog.code[pc];
        // The operands are copied and a constant is placed in k, so the numeric form no longer
        // needs prog when it runs.
        NumericInstr n{in.op, in.a, in.b, 0.0};
        switch (in.op) {
        case Op::PushNum:
            n.k = prog.nums[in.a];
            ++depth;
            break;
        case Op::LoadBase:
            // The prefix's variables never change once it ran: a number now is
            // a number at every run behind it.
            if (!base || base->values[in.a].kind != Kind::Num)
                return std::nullopt;
            ++depth;
            break;
        case Op::LoadResult: ++depth; break;
        case Op::StoreResult:
        case Op::Pop: --depth; break;
        case Op::Neg: break;
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow: --depth; break;
        case Op::Call:
            if (in.b < 1 || in.b > 2)
                return std::nullopt;
            // A call takes its arguments and leaves one value: two arguments lower the depth by 1,
            // one leaves it as it is.
            depth -= in.b - 1;
            break;
        // Integer division and Mod also end here, so formulas using them run through Execute.
        default: return std::nullopt;
        }
        // ExecuteNumeric pushes without a check and relies on this bound; a depth of 32 fills its
        // array exactly.
        if (depth < 0 || depth > NumericProgram::kMaxDepth)
            return std::nullopt;
        out.code.push_back(n);
    }
    return out;
}

// base must be the environment BuildNumeric checked, since its values are read by index with no
// test of their kind.
bool ExecuteNumeric(const NumericInstr* code, std::size_t size, const Environment* base, double& result) noexcept
{
    double stack[NumericProgram::kMaxDepth];
    int sp = 0;
    // Work is done on a copy, stored back only at the end, so a failure halfway leaves result as
    // it was.
    double r = result;
    try {
        for (const NumericInstr* end = code + size; code != end; ++code) {
            const NumericInstr& in = *code;
            switch (in.op) {
            case Op::PushNum: stack[sp++] = in.k; break;
            case Op::LoadBase: stack[sp++] = base->values[in.a].num; break;
            case Op::LoadResult: stack[sp++] = r; break;
            case Op::StoreResult: r = stack[--sp]; break;
            case Op::Pop: --sp; break;
            case Op::Neg: stack[sp - 1] = -stack[sp - 1]; break;
            case Op::Add:
                --sp;
                stack[sp - 1] = Finite(stack[sp - 1] + stack[sp]);
                break;
            case Op::Sub:
                --sp;
                stack[sp - 1] = Finite(stack[sp - 1] - stack[sp]);
                break;
            case Op::Mul:
                --sp;
                stack[sp - 1] = Finite(stack[sp - 1] * stack[sp]);
                break;
            case Op::Div:
                --sp;
                // No error number is given here; running the program again through Execute
                // produces it.
                if (stack[sp] == 0.0)
                    return false;
                stack[sp - 1] = Finite(stack[sp - 1] / stack[sp]);
                break;
            case Op::Pow:
                --sp;
                stack[sp - 1] = Finite(std::pow(stack[sp - 1], stack[sp]));
                break;
            case Op::Call:
                // sp now points at the first argument and the second still lies just above it; the
                // answer replaces the first.
                sp -= in.b;
                stack[sp] = CallNumber(static_cast<Fn>(in.a), stack[sp], in.b > 1 ? &stack[sp + 1] : nullptr);
                ++sp;
                break;
            default: return false;
            }
        }
    } catch (...) {
        // Finite and CallNumber throw on failure; an exception leaving this noexcept function
        // would end the process.
        return false;
    }
    result = r;
    return true;
}

}  // namespace krv::formula

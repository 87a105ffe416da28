/*
 * Compiles a script in a single pass of recursive descent, with one token of lookahead and no
 * syntax tree. Each operand emits its code before its operator does, so the result is postfix code
 * for a stack: 1 + 2 * 3 becomes 1, 2, 3, Mul, Add. Syntax errors throw at once, whereas unknown
 * functions, wrong argument counts and bad members become instructions that raise their error when
 * the run reaches them. Behind a prefix, names resolve first to the body's own slots and then to
 * the prefix's environment, which is only read.
 */
#include "foundation/FormulaParser.h"

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/FormulaLexer.h"

namespace krv::formula {
namespace {

constexpr int kMaxDepth = 200;

class Parser {
public:
    Parser(std::string_view text, int firstLine, Program& prog, const Environment* base)
        : m_lex(text, firstLine), m_prog(prog), m_base(base)
    {}

    // Statements are parsed until the End token. What follows a statement must be a separator or
    // the end, which is how "x = 1 2" is refused.
    void ParseProgram()
    {
        Advance();
        bool first = true;
        while (true) {
            // Empty lines and comment lines arrive as runs of separators. Skipping them here
            // leaves "first" true, so Option Explicit may stand below a comment.
            while (m_tok.kind == Tok::Sep)
                Advance();
            if (m_tok.kind == Tok::End)
                break;
            Statement(first);
            first = false;
            if (m_tok.kind != Tok::Sep && m_tok.kind != Tok::End)
                Error(1025, "Expected end of statement");
        }
        // Declarations are checked after the whole text because a Dim may follow the use: "x = 1 :
        // Dim x" is valid under Option Explicit. Loads and stores of slots still undeclared are
        // replaced in place, so the statement ranges stay valid and the error comes only when the
        // run gets there.
        if (m_prog.optionExplicit || (m_base && m_base->optionExplicit)) {
            for (Instr& in : m_prog.code)
                if ((in.op == Op::LoadLocal || in.op == Op::StoreLocal) && !m_prog.declared[in.a])
                    in = Instr{Op::Undefined, m_prog.AddString(m_prog.slotNames[in.a]), 0};
        }
    }

private:
    // Bounds the recursion so that deep nesting gives a parse error instead of exhausting the
    // native stack. Every path that can recurse without limit needs a guard: Expression, Not, and
    // both kinds of sign. The outermost expression counts as one level, so 199 nested parentheses
    // pass and 200 fail. Long chains such as 1+1+1 loop and add no depth.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p)
        {
            if (++parser.m_depth > kMaxDepth)
                parser.Error(1002, "Expression too complex");
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };

    [[noreturn]] void Error(int number, const char* description) { throw ParseError{number, description, m_tok.line}; }
    void Advance() { m_tok = m_lex.Next(); }
    // Keywords reach the parser as plain identifiers, so the place where a word stands decides its
    // meaning.
    bool IsWord(const char* w) const { return m_tok.kind == Tok::Ident && EqualNoCase(m_tok.text, w); }
    void Emit(Op op, std::int32_t a = 0, std::int32_t b = 0) { m_prog.code.push_back(Instr{op, a, b}); }

    void Statement(bool first)
    {
        const auto begin = static_cast<std::uint32_t>(m_prog.code.size());
        const int line = m_tok.line;
        if (m_tok.kind != Tok::Ident)
            Error(1024, "Expected statement");
        // Option and Dim affect the whole script, so a body behind a prefix cannot be compiled
        // alone with them. NeedWholeText leaves the parser to tell the caller that prefix and body
        // must be compiled together.
        if (IsWord("option")) {
            if (m_base)
                throw NeedWholeText{};
            if (!first)
                Error(1024, "Expected statement");
            Advance();
            if (!IsWord("explicit"))
                Error(1002, "Syntax error");
            Advance();
            m_prog.optionExplicit = true;
        } else if (IsWord("dim")) {
            if (m_base)
                throw NeedWholeText{};
            Advance();
            while (true) {
                if (m_tok.kind != Tok::Ident || IsReserved(m_tok.text))
                    Error(1010, "Expected identifier");
                // The name may already have a slot from an earlier use, which is then marked as
                // declared. The separate dimmed flag tells that case from a second Dim, which is
                // an error.
                auto it = m_prog.names.find(m_tok.text);
                int slot = it != m_prog.names.end() ? it->second : m_prog.AddSlot(m_tok.text, true);
                if (m_prog.dimmed[slot])
                    Error(1041, "Name redefined");
                m_prog.dimmed[slot] = 1;
                m_prog.declared[slot] = 1;
                Advance();
                if (m_tok.kind == Tok::LParen)
                    Error(1025, "Expected end of statement");  // arrays
                if (m_tok.kind != Tok::Comma)
                    break;
                Advance();
            }
        } else {
            // Nearly every body assigns Result, which is no keyword.
            if (!EqualNoCase(m_tok.text, "result") && IsReserved(m_tok.text))
                Error(1024, "Expected statement");
            AssignmentOrCall();
        }
        const auto end = static_cast<std::uint32_t>(m_prog.code.size());
        // Dim and Option emit no code and so get no entry. The line is that of the statement's
        // first token, even when the statement continues over several lines.
        if (end != begin)
            m_prog.stmts.push_back(Stmt{begin, end, line});
    }

    // The ".name" parts after a name: how many, and the first in member.
    int MemberChain(std::string_view& member)
    {
        int members = 0;
        while (m_tok.kind == Tok::Dot) {
            Advance();
            if (m_tok.kind != Tok::Ident)
                Error(1010, "Expected identifier");
            if (members++ == 0)
                member = m_tok.text;
            Advance();
        }
        return members;
    }

    void AssignmentOrCall()
    {
        const std::string_view name = m_tok.text;
        Advance();
        std::string_view member;
        const int members = MemberChain(member);
        if (m_tok.kind == Tok::Eq) {
            Advance();
            // The right side is compiled before the target gets a slot. With a = 2 in the prefix,
            // the body "a = a + 1" therefore reads the prefix's a, stores 3 in a slot of its own,
            // and later reads of a in the body use that slot.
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
        if (members != 0)
            Error(1025, "Expected end of statement");
        // A call whose value is discarded.
        int argc = 0;
        if (m_tok.kind == Tok::LParen)
            argc = Arguments();
        // "f" without parentheses counts as a call with no arguments. In "f 1" the 1 is left over
        // and the check for the end of the statement refuses it.
        EmitCall(name, argc);
        // Drops the call's value, so the statement leaves nothing on the stack.
        Emit(Op::Pop);
    }

    void EmitMemberError(std::string_view name)
    {
        if (EqualNoCase(name, "result"))
            Emit(Op::MemberError, 438, m_prog.AddString("Object doesn't support this property or method"));
        else
            Emit(Op::MemberError, 424, m_prog.AddString("Object required: '" + std::string(name) + "'"));
    }

    // The arguments have been compiled already, so an error inside them is raised before the one
    // for the call itself. MemberError carries the error number and the index of its text.
    void EmitCall(std::string_view name, int argc)
    {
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

    int Arguments()
    {  // at "("
        Advance();
        int argc = 0;
        if (m_tok.kind != Tok::RParen) {
            while (true) {
                Expression();
                ++argc;
                if (m_tok.kind != Tok::Comma)
                    break;
                Advance();
            }
        }
        if (m_tok.kind != Tok::RParen)
            Error(1006, "Expected ')'");
        Advance();
        return argc;
    }

    // The prefix's variables are not written by a body: assigning to one makes a slot of the
    // body's own. That slot inherits the declared mark, otherwise a name the prefix declared with
    // Dim would fail the Option Explicit check.
    int StoreSlot(std::string_view name)
    {
        auto it = m_prog.names.find(name);
        if (it != m_prog.names.end())
            return it->second;
        bool isDeclared = false;
        if (m_base) {
            auto b = m_base->names.find(name);
            if (b != m_base->names.end())
                isDeclared = m_base->declared[b->second] != 0;
        }
        return m_prog.AddSlot(name, isDeclared);
    }

    void EmitLoad(std::string_view name)
    {
        // A body behind a prefix mostly reads the prefix's names and has none
        // of its own: no hash of the name for an empty table.
        if (!m_prog.names.empty()) {
            auto it = m_prog.names.find(name);
            if (it != m_prog.names.end()) {
                Emit(Op::LoadLocal, it->second);
                return;
            }
        }
        if (m_base) {
            auto b = m_base->names.find(name);
            if (b != m_base->names.end()) {
                // Decided here because the final pass of ParseProgram looks at local slots only.
                // The prefix is complete by now, so its declarations cannot change any more.
                if (m_base->optionExplicit && !m_base->declared[b->second])
                    Emit(Op::Undefined, m_prog.AddString(std::string(name)));
                else
                    Emit(Op::LoadBase, b->second);
                return;
            }
        }
        // A name known nowhere still gets a slot, so reading it gives Empty, or the
        // undefined-variable error under Option Explicit.
        Emit(Op::LoadLocal, m_prog.AddSlot(name, false));
    }

    // expression := imp
    void Expression()
    {
        DepthGuard guard(*this);
        Binary(0);
    }

    // The loosest levels, in order: Imp, Eqv, Xor, Or, And.
    void Binary(int level)
    {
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

    // Not stands below the comparisons, so "Not a = b" negates the result of a = b.
    void NotExpr()
    {
        if (IsWord("not")) {
            DepthGuard guard(*this);
            Advance();
            NotExpr();
            Emit(Op::Not);
            return;
        }
        Comparison();
    }

    // The "=" of an assignment was consumed before, so any "=" met here compares: "x = a = b"
    // stores True or False. Chains run from the left: 3 > 2 > 1 becomes True > 1, that is -1 > 1,
    // which is False.
    void Comparison()
    {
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
                if (IsWord("is"))
                    Error(1002, "Syntax error");  // objects are not supported
                return;
            }
            Advance();
            Concat();
            Emit(op);
        }
    }

    // One level of left-associative operators: operands of the next level,
    // joined while opAt() names an operator of this one.
    template <class OpAt>
    void LeftAssociative(void (Parser::*operand)(), OpAt opAt)
    {
        (this->*operand)();
        // The operator is saved before its token is passed, and emitted once its right operand is
        // compiled. That gives left grouping: 10 - 4 - 3 becomes 10, 4, Sub, 3, Sub, which is 3.
        for (std::optional<Op> op = opAt(); op; op = opAt()) {
            Advance();
            (this->*operand)();
            Emit(*op);
        }
    }

    // Tok::End for b means that the level has just one operator.
    std::optional<Op> TokenOp(Tok a, Op opA, Tok b = Tok::End, Op opB = Op::Add) const
    {
        if (m_tok.kind == a)
            return opA;
        if (b != Tok::End && m_tok.kind == b)
            return opB;
        return std::nullopt;
    }

    void Concat()
    {
        LeftAssociative(&Parser::Additive, [&] { return TokenOp(Tok::Amp, Op::Cat); });
    }

    void Additive()
    {
        LeftAssociative(&Parser::Modulo, [&] { return TokenOp(Tok::Plus, Op::Add, Tok::Minus, Op::Sub); });
    }

    void Modulo()
    {
        LeftAssociative(&Parser::IntDivision,
                        [&] { return IsWord("mod") ? std::optional<Op>(Op::Mod) : std::nullopt; });
    }

    void IntDivision()
    {
        LeftAssociative(&Parser::Multiplicative, [&] { return TokenOp(Tok::Backslash, Op::IDiv); });
    }

    void Multiplicative()
    {
        LeftAssociative(&Parser::Unary, [&] { return TokenOp(Tok::Star, Op::Mul, Tok::Slash, Op::Div); });
    }

    // The sign's operand includes any power behind it, so -2^2 emits 2, 2, Pow, Neg. A plus emits
    // nothing and passes its operand on unchanged.
    void Unary()
    {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            DepthGuard guard(*this);
            const bool neg = m_tok.kind == Tok::Minus;
            Advance();
            Unary();
            if (neg)
                Emit(Op::Neg);
            return;
        }
        Power();
    }

    // Powers group from the left: 2^3^2 is 8^2, which is 64.
    void Power()
    {
        Primary();
        while (m_tok.kind == Tok::Caret) {
            Advance();
            PowerOperand();
            Emit(Op::Pow);
        }
    }

    // A sign here covers just the next primary and not a following "^". So 2^-1^2 is (2^-1)^2,
    // which is 0.25. Calling Unary instead would take 1^2 as the exponent.
    void PowerOperand()
    {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            DepthGuard guard(*this);
            const bool neg = m_tok.kind == Tok::Minus;
            Advance();
            PowerOperand();
            if (neg)
                Emit(Op::Neg);
            return;
        }
        Primary();
    }

    void Primary()
    {
        switch (m_tok.kind) {
        case Tok::Number:
            m_prog.nums.push_back(m_tok.num);
            Emit(Op::PushNum, static_cast<std::int32_t>(m_prog.nums.size() - 1));
            Advance();
            return;
        case Tok::String: {
            std::string s;
            s.reserve(m_tok.text.size());
            // Quotes inside the token's text come in pairs, so copying one and skipping its twin
            // turns a""b into a"b.
            for (std::size_t i = 0; i < m_tok.text.size(); ++i) {
                s.push_back(m_tok.text[i]);
                if (m_tok.text[i] == '"')
                    ++i;  // "" is one quote
            }
            Emit(Op::PushStr, m_prog.AddString(std::move(s)));
            Advance();
            return;
        }
        case Tok::LParen:
            Advance();
            Expression();
            if (m_tok.kind != Tok::RParen)
                Error(1006, "Expected ')'");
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
        if (IsReserved(m_tok.text))
            Error(1002, "Syntax error");
        const std::string_view name = m_tok.text;
        Advance();
        if (m_tok.kind == Tok::Dot) {
            std::string_view member;
            const int members = MemberChain(member);
            // No member can be called, not even Result.dWert. The arguments are still compiled, so
            // syntax errors in them are found.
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
        // Result without a member is no variable when read: it gives run error 438 instead of
        // taking a slot.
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

}  // namespace

// Adds to prog as it goes, so after an exception prog holds a partial script and must not be run.
// firstLine lets a body behind a prefix report line numbers of the whole script; a null base means
// the text stands alone.
void ParseScript(std::string_view text, int firstLine, Program& prog, const Environment* base)
{
    Parser(text, firstLine, prog, base).ParseProgram();
}

}  // namespace krv::formula

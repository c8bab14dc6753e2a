// syntax_kind_list.hpp - the one list of syntax kinds, in their fixed numeric order.
//
// Each entry is X(Identifier, "display name"). The display names are the words that
// syntax errors use, so they are part of the language's user-visible vocabulary.
#pragma once

// Expands X once for each syntax kind, handing it the identifier and its display text, so one list
// yields both the SyntaxKind enumerators and whatever else a caller builds from the pairs. An
// entry's position is its numeric value, counting from 0 at End. Moving an entry can therefore
// break the range test in kind_is_keyword, which takes everything from Not to As.
// DestructAssignment must stay last, because syntax_kind_count is its value plus one and is
// asserted to be 134. The same values index the placeholder table behind placeholder_of. Each line
// but the last needs its trailing backslash, or the macro ends early.
#define TESSARY_SYNTAX_KINDS(X) \
    X(End, "end of tokens") \
    X(Error, "syntax error") \
    X(Shebang, "shebang") \
    X(LineComment, "line comment") \
    X(BlockComment, "block comment") \
    X(Markup, "markup") \
    X(Text, "text") \
    X(Space, "space") \
    X(Linebreak, "line break") \
    X(Parbreak, "paragraph break") \
    X(Escape, "escape sequence") \
    X(Shorthand, "shorthand") \
    X(SmartQuote, "smart quote") \
    X(Strong, "strong content") \
    X(Emph, "emphasized content") \
    X(Raw, "raw block") \
    X(RawLang, "raw language tag") \
    X(RawDelim, "raw delimiter") \
    X(RawTrimmed, "raw trimmed") \
    X(Link, "link") \
    X(Label, "label") \
    X(Ref, "reference") \
    X(RefMarker, "reference marker") \
    X(Heading, "heading") \
    X(HeadingMarker, "heading marker") \
    X(ListItem, "list item") \
    X(ListMarker, "list marker") \
    X(EnumItem, "enum item") \
    X(EnumMarker, "enum marker") \
    X(TermItem, "term list item") \
    X(TermMarker, "term marker") \
    X(Equation, "equation") \
    X(Math, "math") \
    X(MathText, "math text") \
    X(MathIdent, "math identifier") \
    X(MathShorthand, "math shorthand") \
    X(MathAlignPoint, "math alignment point") \
    X(MathDelimited, "delimited math") \
    X(MathAttach, "math attachments") \
    X(MathPrimes, "math primes") \
    X(MathFrac, "math fraction") \
    X(MathRoot, "math root") \
    X(Hash, "hash") \
    X(LeftBrace, "opening brace") \
    X(RightBrace, "closing brace") \
    X(LeftBracket, "opening bracket") \
    X(RightBracket, "closing bracket") \
    X(LeftParen, "opening paren") \
    X(RightParen, "closing paren") \
    X(Comma, "comma") \
    X(Semicolon, "semicolon") \
    X(Colon, "colon") \
    X(Star, "star") \
    X(Underscore, "underscore") \
    X(Dollar, "dollar sign") \
    X(Plus, "plus") \
    X(Minus, "minus") \
    X(Slash, "slash") \
    X(Hat, "hat") \
    X(Prime, "prime") \
    X(Dot, "dot") \
    X(Eq, "equals sign") \
    X(EqEq, "equality operator") \
    X(ExclEq, "inequality operator") \
    X(Lt, "less-than operator") \
    X(LtEq, "less-than or equal operator") \
    X(Gt, "greater-than operator") \
    X(GtEq, "greater-than or equal operator") \
    X(PlusEq, "add-assign operator") \
    X(HyphEq, "subtract-assign operator") \
    X(StarEq, "multiply-assign operator") \
    X(SlashEq, "divide-assign operator") \
    X(Dots, "dots") \
    X(Arrow, "arrow") \
    X(Root, "root") \
    X(Not, "operator `not`") \
    X(And, "operator `and`") \
    X(Or, "operator `or`") \
    X(None, "`none`") \
    X(Auto, "`auto`") \
    X(Let, "keyword `let`") \
    X(Set, "keyword `set`") \
    X(Show, "keyword `show`") \
    X(Context, "keyword `context`") \
    X(If, "keyword `if`") \
    X(Else, "keyword `else`") \
    X(For, "keyword `for`") \
    X(In, "keyword `in`") \
    X(While, "keyword `while`") \
    X(Break, "keyword `break`") \
    X(Continue, "keyword `continue`") \
    X(Return, "keyword `return`") \
    X(Import, "keyword `import`") \
    X(Include, "keyword `include`") \
    X(As, "keyword `as`") \
    X(Code, "code") \
    X(Ident, "identifier") \
    X(Bool, "boolean") \
    X(Int, "integer") \
    X(Float, "float") \
    X(Numeric, "numeric value") \
    X(Str, "string") \
    X(CodeBlock, "code block") \
    X(ContentBlock, "content block") \
    X(Parenthesized, "group") \
    X(Array, "array") \
    X(Dict, "dictionary") \
    X(Named, "named pair") \
    X(Keyed, "keyed pair") \
    X(Unary, "unary expression") \
    X(Binary, "binary expression") \
    X(FieldAccess, "field access") \
    X(FuncCall, "function call") \
    X(Args, "call arguments") \
    X(Spread, "spread") \
    X(Closure, "closure") \
    X(Params, "closure parameters") \
    X(LetBinding, "`let` expression") \
    X(SetRule, "`set` expression") \
    X(ShowRule, "`show` expression") \
    X(Contextual, "`context` expression") \
    X(Conditional, "`if` expression") \
    X(WhileLoop, "while-loop expression") \
    X(ForLoop, "for-loop expression") \
    X(ModuleImport, "`import` expression") \
    X(ImportItems, "import items") \
    X(ImportItemPath, "imported item path") \
    X(RenamedImportItem, "renamed import item") \
    X(ModuleInclude, "`include` expression") \
    X(LoopBreak, "`break` expression") \
    X(LoopContinue, "`continue` expression") \
    X(FuncReturn, "`return` expression") \
    X(Destructuring, "destructuring pattern") \
    X(DestructAssignment, "destructuring assignment expression")

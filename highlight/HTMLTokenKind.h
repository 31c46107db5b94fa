#pragma once

// The kinds of token the HTML highlighter reports; TokenKind returns these
// numbers.
enum THTMLTokenKind : int {
    EntityToken = 0,
    ASPToken = 1,
    CommentToken = 2,
    IdentifierToken = 3,
    KeyToken = 4,
    EndOfLineToken = 5,
    SpaceToken = 6,
    QuotedToken = 7,
    SymbolToken = 8,
    TextToken = 9,
    UndefKeyToken = 10,
    ValueToken = 11,
};

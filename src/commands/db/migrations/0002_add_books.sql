-- Books own the outline nodes. nodes.book_id is added by the column upgrades at
-- start-up, since SQLite cannot add a column only when it is missing.

CREATE TABLE IF NOT EXISTS books (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    author TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    word_goal INTEGER DEFAULT 0,
    cover_color TEXT DEFAULT '#c8a96e'
);

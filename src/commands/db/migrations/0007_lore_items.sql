-- Lore of a book: folders, characters, locations, items and other notes, as a tree.

CREATE TABLE IF NOT EXISTS lore_items (
    id TEXT PRIMARY KEY,
    book_id TEXT NOT NULL,
    parent_id TEXT,
    title TEXT NOT NULL,
    type TEXT NOT NULL, -- 'folder', 'character', 'location', 'item', 'other'
    content TEXT NOT NULL DEFAULT '',
    position INTEGER NOT NULL DEFAULT 0,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
    updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE,
    FOREIGN KEY (parent_id) REFERENCES lore_items(id) ON DELETE CASCADE
);

-- The guide book that a new installation opens with.

INSERT OR IGNORE INTO books (id, title, author, created_at, updated_at, word_goal, cover_color) VALUES
    ('demo_book', 'Getting Started with Folvane', 'Folvane Team',
     '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 0, '#5c8fb8');

INSERT OR IGNORE INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, book_id) VALUES
    ('demo_p_1', 'part', '1. The Basics', NULL, 0, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book'),
    ('demo_p_2', 'part', '2. Writing with AI', NULL, 1, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book');

INSERT OR IGNORE INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, book_id) VALUES
    ('demo_ch_1', 'chapter', 'Core Philosophies', 'demo_p_1', 0, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book'),
    ('demo_ch_2', 'chapter', 'Context System', 'demo_p_2', 0, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book');

INSERT OR IGNORE INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, book_id) VALUES
    ('demo_sec_1', 'section', 'Privacy First & Local Data', 'demo_ch_1', 0, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book'),
    ('demo_sec_2', 'section', 'Hierarchical Organization', 'demo_ch_1', 1, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book'),
    ('demo_sec_3', 'section', 'Master Context & AI Chat', 'demo_ch_2', 0, 0, 0, '2026-03-24T00:00:00.000Z', '2026-03-24T00:00:00.000Z', 'demo_book');

INSERT OR IGNORE INTO contents (node_id, content, word_count, updated_at) VALUES
    ('demo_sec_1', '<h2>Welcome to Folvane</h2><p>Our core philosophy is simple: <strong>Write the book first, product emerges later.</strong></p><p>All your data is stored completely locally on your device inside an SQLite database using WAL mode for instant autosaves. Calls to AI providers such as Claude, Gemini or GPT-4 are processed securely in the local back-end and are never exposed to the web view.</p>', 60, '2026-03-24T00:00:00.000Z'),
    ('demo_sec_2', '<h2>Your Book Structure</h2><ul><li><strong>Parts:</strong> The top-level divisions (e.g., Act 1, Act 2).</li><li><strong>Chapters:</strong> The main episodic chunks of your story.</li><li><strong>Sections:</strong> The smallest units where your actual writing happens. (e.g., Scene 1, Scene 2)</li></ul><p>Use the sidebar on the left to add, rename, delete, or re-order these elements seamlessly through drag and drop!</p>', 55, '2026-03-24T00:00:00.000Z'),
    ('demo_sec_3', '<h2>Context is King</h2><p>In Folvane, your AI assistant operates within the scope of your book''s <strong>Master Context</strong>. This is a configurable settings profile per book.</p><p>By pressing the <code>AI Chat</code> button, you can ask for critiques or brainstorm ideas. The AI strictly follows your Master Context guidelines, ensuring characters and lore remain consistent without repetitive prompting. Try switching between <strong>Generate</strong> and <strong>Critique</strong> modes to test the AI''s versatility.</p>', 62, '2026-03-24T00:00:00.000Z');

-- Password locks and journal books: books.lock_hash, books.lock_salt and
-- books.book_type are added by the column upgrades, and the application-lock
-- settings are seeded by the start-up.
SELECT 1;

-- books.master_context is added by the column upgrades at start-up.
SELECT 1;

-- books.daily_word_goal is added by the column upgrades at start-up.
SELECT 1;

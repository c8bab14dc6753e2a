INSERT OR IGNORE INTO settings (key, value) VALUES ('analytics_enabled', '0');

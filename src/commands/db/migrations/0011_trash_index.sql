CREATE INDEX IF NOT EXISTS idx_nodes_deleted ON nodes(deleted_at);

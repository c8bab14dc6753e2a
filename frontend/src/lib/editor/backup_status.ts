// backup_status.ts - the footer's backup actions: a backup now, and the backup folder.

import { call, errorMessage, fireAndForget } from '$lib/commands';
import { showToast } from '$lib/stores/toasts';

/**
 * Asks for a backup of the book; its "backup-complete" event then updates the footer.
 * A failure is shown: the writer asked for it and must know it did not happen.
 */
export async function backupNow(bookId: string): Promise<void> {
	try {
		await call('create_backup', { bookId, triggeredBy: 'manual' });
	} catch (error) {
		console.error('Backup failed:', error);
		showToast({ message: errorMessage(error), type: 'error' });
	}
}

export function openBackupFolder(bookId: string): void {
	fireAndForget('open_backup_folder', { bookId });
}

const TRIGGER_KEYS: Record<string, string> = {
	manual: 'backup.trigger_manual',
	auto: 'backup.trigger_auto',
	shutdown: 'backup.trigger_shutdown',
	'before-restore': 'backup.trigger_before_restore'
};

/** The label key that says what made a backup; a trigger of a later version reads as automatic. */
export function backupTriggerKey(trigger: string): string {
	return TRIGGER_KEYS[trigger] ?? 'backup.trigger_auto';
}

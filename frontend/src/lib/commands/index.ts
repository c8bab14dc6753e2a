// The command layer: one call function, the command table and the record shapes.
export { call, fireAndForget, CommandError, errorMessage } from './call';
export { commandTable } from './command_table';
export type { CommandName, ArgsOf, ResultOf, DialogFilter, DialogOpenOptions, DialogSaveOptions } from './command_table';
export * from './records';

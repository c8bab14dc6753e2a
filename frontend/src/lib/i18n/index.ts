// Labels and languages.
export { activeLanguage, keyNames, t, tr } from './active_language';
export { chooseStartLanguage, setLanguage, LANGUAGE_KEY } from './language';
export { MENU_IDS, menuLabelKey, menuLabels, sendMenuLocale } from './menu_labels';
export { translate, lookup, fill, withPlatformKeys, type LabelParams } from './translate';

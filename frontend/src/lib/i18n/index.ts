// Labels and languages.
export { activeLanguage, t, tr } from './active_language';
export { chooseStartLanguage, setLanguage, LANGUAGE_KEY } from './language';
export { MENU_IDS, menuLabelKey, menuLabels, sendMenuLocale } from './menu_labels';
export { translate, lookup, fill, type LabelParams } from './translate';

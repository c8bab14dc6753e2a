#!/usr/bin/env python3
"""Writes src/html_table_data.cpp, the static HTML element and attribute table.

Run from the folder engine/tessary-assets: python3 tools/html_table.py > src/html_table_data.cpp
The output is committed; the program never runs this script.
"""

ARIA_ROLES = "alert alertdialog application article banner button cell checkbox columnheader combobox command complementary composite contentinfo definition dialog directory document feed figure form grid gridcell group heading img input landmark link list listbox listitem log main marquee math menu menubar menuitem menuitemcheckbox menuitemradio navigation note option presentation progressbar radio radiogroup range region roletype row rowgroup rowheader scrollbar search searchbox section sectionhead select separator slider spinbutton status structure switch tab table tablist tabpanel term textbox timer toolbar tooltip tree treegrid treeitem widget window".split()
AUTOFILL = "shipping billing name honorific-prefix given-name additional-name family-name honorific-suffix nickname username new-password current-password one-time-code organization-title organization street-address address-line1 address-line2 address-line3 address-level4 address-level3 address-level2 address-level1 country country-name postal-code cc-name cc-given-name cc-additional-name cc-family-name cc-number cc-exp cc-exp-month cc-exp-year cc-csc cc-type transaction-currency transaction-amount language bday bday-day bday-month bday-year sex url photo home work mobile fax pager tel tel-country-code tel-national tel-area-code tel-local tel-local-prefix tel-local-suffix tel-extension email impp".split()
LINK_TYPES = "alternate canonical author bookmark dns-prefetch expect external help icon manifest modulepreload license next nofollow noopener noreferrer opener pingback preconnect prefetch preload prev privacy-policy search stylesheet tag terms-of-service".split()
INPUT_TYPES = "hidden text search tel url email password date month week time datetime-local number range color checkbox radio file submit image reset button".split()
DESTINATIONS = "audio audioworklet document embed font frame iframe image json manifest object paintworklet report script serviceworker sharedworker style track video webidentity worker xslt".split()
SANDBOX = "allow-downloads allow-forms allow-modals allow-orientation-lock allow-pointer-lock allow-popups allow-popups-to-escape-sandbox allow-presentation allow-same-origin allow-scripts allow-top-navigation allow-top-navigation-by-user-activation allow-top-navigation-to-custom-protocols".split()
REFERRER = "no-referrer no-referrer-when-downgrade same-origin origin strict-origin origin-when-cross-origin strict-origin-when-cross-origin unsafe-url".split()
NAVIGABLE = "_blank _self _parent _top".split()
ENCTYPES = ["application/x-www-form-urlencoded", "multipart/form-data", "text/plain"]
METHODS = ["GET", "POST", "dialog"]
CROSSORIGIN = ["anonymous", "use-credentials"]
POPOVER_ACTION = ["toggle", "show", "hide"]
LOADING = ["lazy", "eager"]
PRIORITY = ["high", "low"]

def S(*values):
    return ("set", list(values[0]) if len(values) == 1 and isinstance(values[0], list) else list(values))

def OR(*members):
    return ("or",) + members

def SPACE(item, single=True):
    return ("list", " ", item, single)

def COMMA(item, single=False):
    return ("list", ",", item, single)

REFPOL = OR(S(REFERRER), "empty")
TARGET = OR(S(NAVIGABLE), "str")
REL = SPACE(S(LINK_TYPES))

GLOBAL = [
    ("accesskey", SPACE("char"), "Keyboard shortcut to activate or focus element."),
    ("aria-activedescendant", "str", "Identifies the currently active element when focus is on a composite widget."),
    ("aria-atomic", "tf", "Whether assistive technologies present all of a changed region."),
    ("aria-autocomplete", OR("none", S("inline", "list", "both")), "Whether input text triggers a display of predictions."),
    ("aria-busy", "tf", "Whether an element is being modified."),
    ("aria-checked", OR("tf", S("mixed")), "The checked state of a checkbox, radio button or other widget."),
    ("aria-colcount", "int", "The total number of columns in a table, grid or treegrid."),
    ("aria-colindex", "int", "An element's column index in a table, grid or treegrid."),
    ("aria-colspan", "int", "The number of columns a cell spans."),
    ("aria-controls", SPACE("str"), "The elements whose contents or presence this element controls."),
    ("aria-current", OR("tf", S("page", "step", "location", "date", "time")), "The element that represents the current item within a set."),
    ("aria-describedby", SPACE("str"), "The elements that describe this element."),
    ("aria-details", "str", "The element that gives an extended description."),
    ("aria-disabled", "tf", "Whether the element is perceivable but disabled."),
    ("aria-errormessage", "str", "The element that gives an error message for this element."),
    ("aria-expanded", OR("tf", "undefined"), "Whether a grouping element this element owns or controls is expanded."),
    ("aria-flowto", SPACE("str"), "The next elements in an alternate reading order."),
    ("aria-haspopup", OR("tf", S("menu", "listbox", "tree", "grid", "dialog")), "The kind of popup this element can trigger."),
    ("aria-hidden", OR("tf", "undefined"), "Whether the element is exposed to an accessibility API."),
    ("aria-invalid", OR("tf", S("grammar", "spelling")), "Whether the entered value fails validation."),
    ("aria-keyshortcuts", "str", "Keyboard shortcuts that activate or focus the element."),
    ("aria-label", "str", "A text that labels the element."),
    ("aria-labelledby", SPACE("str"), "The elements that label this element."),
    ("aria-level", "int", "The hierarchical level of the element within a structure."),
    ("aria-live", S("assertive", "off", "polite"), "How the element's updates are announced."),
    ("aria-modal", "tf", "Whether the element is modal when shown."),
    ("aria-multiline", "tf", "Whether a text box accepts multiple lines of input."),
    ("aria-multiselectable", "tf", "Whether more than one descendant may be selected."),
    ("aria-orientation", S("horizontal", "undefined", "vertical"), "The orientation of the element."),
    ("aria-owns", SPACE("str"), "The elements this element owns beyond the document's structure."),
    ("aria-placeholder", "str", "A hint to help the user enter data."),
    ("aria-posinset", "int", "The element's position in its set of list items or tree items."),
    ("aria-pressed", OR("tf", S("mixed")), "The pressed state of a toggle button."),
    ("aria-readonly", "tf", "Whether the element is not editable but otherwise operable."),
    ("aria-relevant", SPACE(S("additions", "additions text", "all", "removals", "text")), "The changes of a live region that are announced."),
    ("aria-required", "tf", "Whether user input is required before submission."),
    ("aria-roledescription", "str", "A human-readable description of the element's role."),
    ("aria-rowcount", "int", "The total number of rows in a table, grid or treegrid."),
    ("aria-rowindex", "int", "An element's row index in a table, grid or treegrid."),
    ("aria-rowspan", "int", "The number of rows a cell spans."),
    ("aria-selected", OR("tf", "undefined"), "Whether the element is selected."),
    ("aria-setsize", "int", "The number of items in the current set of list items or tree items."),
    ("aria-sort", OR("none", S("ascending", "descending", "other")), "The order in which a table or grid is sorted."),
    ("aria-valuemax", "float", "The maximum value of a range widget."),
    ("aria-valuemin", "float", "The minimum value of a range widget."),
    ("aria-valuenow", "float", "The current value of a range widget."),
    ("aria-valuetext", "str", "A human-readable text of the current value of a range widget."),
    ("autocapitalize", OR("onoff", "none", S("sentences", "words", "characters")), "Recommended autocapitalization behavior (for supported input methods)."),
    ("autocorrect", "onoff", "Recommended autocorrection behavior (for supported input methods)."),
    ("autofocus", "presence", "Automatically focus the element when the page is loaded."),
    ("class", SPACE("str"), "Classes to which the element belongs."),
    ("contenteditable", OR("tf", S("plaintext-only")), "Whether the element is editable."),
    ("dir", OR("hdir", "auto"), "The text directionality of the element."),
    ("draggable", "tf", "Whether the element is draggable."),
    ("enterkeyhint", S("enter", "done", "go", "next", "previous", "search", "send"), "Hint for selecting an enter key action."),
    ("hidden", OR("presence", S("until-found")), "Whether the element is relevant."),
    ("id", "str", "The element's ID."),
    ("inert", "presence", "Whether the element is inert."),
    ("inputmode", OR("none", S("text", "tel", "email", "url", "numeric", "decimal", "search")), "Hint for selecting an input modality."),
    ("is", "str", "Creates a customized built-in element."),
    ("itemid", "str", "Global identifier for a microdata item."),
    ("itemprop", SPACE("str"), "Property names of a microdata item."),
    ("itemref", SPACE("str"), "Referenced elements."),
    ("itemscope", "presence", "Introduces a microdata item."),
    ("itemtype", SPACE("str"), "Item types of a microdata item."),
    ("lang", OR("str", "empty"), "Language of the element."),
    ("nonce", "str", "Cryptographic nonce used in Content Security Policy checks."),
    ("popover", OR("auto", S("manual")), "Makes the element a popover element."),
    ("role", OR("none", S(ARIA_ROLES)), "The ARIA role of the element."),
    ("slot", "str", "The element's desired slot."),
    ("spellcheck", "tf", "Whether the element is to have its spelling and grammar checked."),
    ("style", "str", "Presentational and formatting instructions."),
    ("tabindex", "int", "Whether the element is focusable and sequentially focusable, and the relative order of the element for the purposes of sequential focus navigation."),
    ("title", "str", "Advisory information for the element."),
    ("translate", "yn", "Whether the element is to be translated when the page is localized."),
    ("writingsuggestions", "tf", "Whether the element can offer writing suggestions or not."),
]

D = {  # documentation of the element attributes, by name
    "abbr": "Alternative label to use for the header cell when referencing the cell in other contexts.",
    "accept": "Hint for expected file type in file upload controls.",
    "accept-charset": "Character encodings to use for form submission.",
    "action": "URL to use for form submission.",
    "allow": "Permissions policy to be applied to the iframe's contents.",
    "allowfullscreen": "Whether to allow the iframe's contents to use requestFullscreen().",
    "alpha": "Allow the color's alpha component to be set.",
    "alt": "Replacement text for use when images are not available.",
    "as": "Potential destination for a preload request.",
    "async": "Execute script when available, without blocking while fetching.",
    "autocomplete": "Hint for form autofill feature.",
    "autoplay": "Hint that the media resource can be started automatically when the page is loaded.",
    "blocking": "Whether the element is potentially render-blocking.",
    "charset": "Character encoding declaration.",
    "checked": "Whether the control is checked.",
    "cite": "Link to the source of the quotation or more information about the edit.",
    "closedby": "Which user actions will close the dialog.",
    "color": "Color to use when customizing a site's icon.",
    "colorspace": "The color space of the serialized color.",
    "cols": "Maximum number of characters per line.",
    "colspan": "Number of columns that the cell is to span.",
    "command": "Indicates to the targeted element which action to take.",
    "commandfor": "Targets another element to be invoked.",
    "content": "Value of the element.",
    "controls": "Show user agent controls.",
    "coords": "Coordinates for the shape to be created in an image map.",
    "crossorigin": "How the element handles crossorigin requests.",
    "data": "Address of the resource.",
    "datetime": "Date and (optionally) time of the change or machine-readable value.",
    "decoding": "Decoding hint to use when processing this image for presentation.",
    "default": "Enable the track if no other text track is more suitable.",
    "defer": "Defer script execution.",
    "dir": "The text directionality of the element.",
    "dirname": "Name of form control to use for sending the element's directionality in form submission.",
    "disabled": "Whether the form control is disabled.",
    "download": "Whether to download the resource instead of navigating to it, and its filename if so.",
    "enctype": "Entry list encoding type to use for form submission.",
    "fetchpriority": "Sets the priority for fetches initiated by the element.",
    "for": "Associate the label with form control or the output with the elements that went into the calculation.",
    "form": "Associates the element with a form element.",
    "formaction": "URL to use for form submission.",
    "formenctype": "Entry list encoding type to use for form submission.",
    "formmethod": "Variant to use for form submission.",
    "formnovalidate": "Bypass form control validation for form submission.",
    "formtarget": "Navigable for form submission.",
    "headers": "The header cells for this cell.",
    "height": "Vertical dimension.",
    "high": "Low limit of high range.",
    "href": "Address of the hyperlink.",
    "hreflang": "Language of the linked resource.",
    "http-equiv": "Pragma directive.",
    "imagesizes": "Image sizes for different page layouts.",
    "imagesrcset": "Images to use in different situations, e.g., high-resolution displays, small monitors, etc.",
    "integrity": "Integrity metadata used in Subresource Integrity checks.",
    "ismap": "Whether the image is a server-side image map.",
    "kind": "The type of text track.",
    "label": "User-visible label.",
    "list": "List of autocomplete options.",
    "loading": "Used when determining loading deferral.",
    "loop": "Whether to loop the media resource.",
    "low": "High limit of low range.",
    "max": "Maximum value.",
    "maxlength": "Maximum length of value.",
    "media": "Applicable media.",
    "method": "Variant to use for form submission.",
    "min": "Minimum value.",
    "minlength": "Minimum length of value.",
    "multiple": "Whether to allow multiple values.",
    "muted": "Whether to mute the media resource by default.",
    "name": "Name of the element.",
    "nomodule": "Prevents execution in user agents that support module scripts.",
    "novalidate": "Bypass form control validation for form submission.",
    "open": "Whether the element is open.",
    "optimum": "Optimum value in gauge.",
    "pattern": "Pattern to be matched by the form control's value.",
    "ping": "URLs to ping.",
    "placeholder": "User-visible label to be placed within the form control.",
    "playsinline": "Encourage the user agent to display video content within the element's playback area.",
    "popovertarget": "Targets a popover element to toggle, show, or hide.",
    "popovertargetaction": "Indicates whether a targeted popover element is to be toggled, shown, or hidden.",
    "poster": "Poster frame to show prior to video playback.",
    "preload": "Hints how much buffering the media resource will likely need.",
    "readonly": "Whether to allow the value to be edited by the user.",
    "referrerpolicy": "Referrer policy for fetches initiated by the element.",
    "rel": "Relationship between the location in the document containing the hyperlink and the destination resource.",
    "required": "Whether the control is required for form submission.",
    "reversed": "Number the list backwards.",
    "rows": "Number of lines to show.",
    "rowspan": "Number of rows that the cell is to span.",
    "sandbox": "Security rules for nested content.",
    "scope": "Specifies which cells the header cell applies to.",
    "selected": "Whether the option is selected by default.",
    "shadowrootclonable": "Sets clonable on a declarative shadow root.",
    "shadowrootcustomelementregistry": "Enables declarative shadow roots to indicate they will use a custom element registry.",
    "shadowrootdelegatesfocus": "Sets delegates focus on a declarative shadow root.",
    "shadowrootmode": "Enables streaming declarative shadow roots.",
    "shadowrootserializable": "Sets serializable on a declarative shadow root.",
    "shape": "The kind of shape to be created in an image map.",
    "size": "Size of the control.",
    "sizes": "Image sizes for different page layouts.",
    "span": "Number of columns spanned by the element.",
    "src": "Address of the resource.",
    "srcdoc": "A document to render in the iframe.",
    "srclang": "Language of the text track.",
    "srcset": "Images to use in different situations, e.g., high-resolution displays, small monitors, etc.",
    "start": "Starting value of the list.",
    "step": "Granularity to be matched by the form control's value.",
    "target": "Navigable for hyperlink navigation.",
    "title": "Advisory information for the element.",
    "type": "Type of the element or of the embedded resource.",
    "usemap": "Name of image map to use.",
    "value": "Value of the element.",
    "width": "Horizontal dimension.",
    "wrap": "How the value of the form control is to be wrapped for form submission.",
}
SPECIFIC_DOCS = {
    ("link", "sizes"): "Sizes of the icons (for rel=\"icon\").",
    ("meta", "name"): "Metadata name.",
    ("meta", "charset"): "Character encoding declaration.",
    ("form", "accept-charset"): "Character encodings to use for form submission.",
    ("ol", "type"): "Kind of list marker.",
    ("ol", "start"): "Starting value of the list.",
    ("li", "value"): "Ordinal value of the list item.",
    ("script", "type"): "Type of script.",
    ("button", "type"): "Type of button.",
    ("input", "type"): "Type of form control.",
    ("details", "name"): "Name of group of mutually-exclusive details elements.",
    ("meter", "value"): "Current value of the element.",
    ("progress", "value"): "Current value of the element.",
    ("data", "value"): "Machine-readable value.",
    ("option", "value"): "Value to be used for form submission.",
    ("button", "value"): "Value to be used for form submission.",
    ("input", "value"): "Value of the form control.",
    ("progress", "max"): "Upper bound of range.",
    ("meter", "max"): "Upper bound of range.",
    ("meter", "min"): "Lower bound of range.",
    ("iframe", "name"): "Name of content navigable.",
    ("object", "name"): "Name of content navigable.",
    ("map", "name"): "Name of image map to reference from the usemap attribute.",
    ("slot", "name"): "Name of shadow tree slot.",
    ("input", "size"): "Size of the control.",
    ("select", "size"): "Size of the control.",
    ("td", "rowspan"): "Number of rows that the cell is to span.",
    ("form", "name"): "Name of form to use in the document.forms API.",
    ("base", "href"): "Document base URL.",
    ("base", "target"): "Default navigable for hyperlink navigation and form submission.",
    ("form", "target"): "Navigable for form submission.",
    ("link", "disabled"): "Whether the link is disabled.",
    ("fieldset", "disabled"): "Whether the descendant form controls, except any inside legend, are disabled.",
    ("details", "open"): "Whether the details are visible.",
    ("dialog", "open"): "Whether the dialog box is showing.",
    ("a", "type"): "Hint for the type of the referenced resource.",
    ("link", "type"): "Hint for the type of the referenced resource.",
    ("source", "type"): "Type of embedded resource.",
    ("output", "name"): "Name of the element to use in the form.elements API.",
    ("track", "label"): "User-visible label of the text track.",
}

ELEMENTS = [
    ("a", "Hyperlink.", [("download", "str"), ("href", "str"), ("hreflang", "str"), ("ping", SPACE("str")), ("referrerpolicy", REFPOL), ("rel", REL), ("target", TARGET), ("type", "str")]),
    ("abbr", "Abbreviation.", []),
    ("address", "Contact information for a page or article element.", []),
    ("area", "Hyperlink or dead area on an image map.", [("alt", "str"), ("coords", COMMA("float")), ("download", "str"), ("href", "str"), ("ping", SPACE("str")), ("referrerpolicy", REFPOL), ("rel", REL), ("shape", S("circle", "default", "poly", "rect")), ("target", TARGET)]),
    ("article", "Self-contained syndicatable or reusable composition.", []),
    ("aside", "Sidebar for tangentially related content.", []),
    ("audio", "Audio player.", [("autoplay", "presence"), ("controls", "presence"), ("crossorigin", S(CROSSORIGIN)), ("loop", "presence"), ("muted", "presence"), ("preload", OR("none", "auto", S("metadata"))), ("src", "str")]),
    ("b", "Keywords.", []),
    ("base", "Base URL and default target navigable for hyperlinks and forms.", [("href", "str"), ("target", TARGET)]),
    ("bdi", "Text directionality isolation.", []),
    ("bdo", "Text directionality formatting.", []),
    ("blockquote", "A section quoted from another source.", [("cite", "str")]),
    ("body", "Document body.", []),
    ("br", "Line break, e.g. in poem or postal address.", []),
    ("button", "Button control.", [("command", OR(S("toggle-popover", "show-popover", "hide-popover", "close", "request-close", "show-modal"), "str")), ("commandfor", "str"), ("disabled", "presence"), ("form", "str"), ("formaction", "str"), ("formenctype", S(ENCTYPES)), ("formmethod", S(METHODS)), ("formnovalidate", "presence"), ("formtarget", TARGET), ("name", "str"), ("popovertarget", "str"), ("popovertargetaction", S(POPOVER_ACTION)), ("type", S("submit", "reset", "button")), ("value", "str")]),
    ("canvas", "Scriptable bitmap canvas.", [("height", "nnint"), ("width", "nnint")]),
    ("caption", "Table caption.", []),
    ("cite", "Title of a work.", []),
    ("code", "Computer code.", []),
    ("col", "Table column.", [("span", "pint")]),
    ("colgroup", "Group of columns in a table.", [("span", "pint")]),
    ("data", "Machine-readable equivalent.", [("value", "str")]),
    ("datalist", "Container for options for combo box control.", []),
    ("dd", "Content for corresponding dt element(s).", []),
    ("del", "A removal from the document.", [("cite", "str"), ("datetime", "datetime")]),
    ("details", "Disclosure control for hiding details.", [("name", "str"), ("open", "presence")]),
    ("dfn", "Defining instance.", []),
    ("dialog", "Dialog box or window.", [("open", "presence")]),
    ("div", "Generic flow container, or container for name-value groups in dl elements.", []),
    ("dl", "Association list consisting of zero or more name-value groups.", []),
    ("dt", "Legend for corresponding dd element(s).", []),
    ("em", "Stress emphasis.", []),
    ("embed", "Plugin.", [("height", "nnint"), ("src", "str"), ("type", "str"), ("width", "nnint")]),
    ("fieldset", "Group of form controls.", [("disabled", "presence"), ("form", "str"), ("name", "str")]),
    ("figcaption", "Caption for figure.", []),
    ("figure", "Figure with optional caption.", []),
    ("footer", "Footer for a page or section.", []),
    ("form", "User-submittable form.", [("accept-charset", S("utf-8")), ("action", "str"), ("autocomplete", "onoff"), ("enctype", S(ENCTYPES)), ("method", S(METHODS)), ("name", "str"), ("novalidate", "presence"), ("rel", REL), ("target", TARGET)]),
    ("h1", "Heading.", []), ("h2", "Heading.", []), ("h3", "Heading.", []),
    ("h4", "Heading.", []), ("h5", "Heading.", []), ("h6", "Heading.", []),
    ("head", "Container for document metadata.", []),
    ("header", "Introductory or navigational aids for a page or section.", []),
    ("hgroup", "Heading container.", []),
    ("hr", "Thematic break.", []),
    ("html", "Root element.", []),
    ("i", "Alternate voice.", []),
    ("iframe", "Child navigable.", [("allow", "str"), ("allowfullscreen", "presence"), ("height", "nnint"), ("loading", S(LOADING)), ("name", TARGET), ("referrerpolicy", REFPOL), ("sandbox", SPACE(S(SANDBOX))), ("src", "str"), ("srcdoc", "str"), ("width", "nnint")]),
    ("img", "Image.", [("alt", "str"), ("crossorigin", S(CROSSORIGIN)), ("decoding", OR("auto", S("sync", "async"))), ("fetchpriority", OR("auto", S(PRIORITY))), ("height", "nnint"), ("ismap", "presence"), ("loading", S(LOADING)), ("referrerpolicy", REFPOL), ("sizes", COMMA("srcsize")), ("src", "str"), ("srcset", COMMA("imgcand")), ("usemap", "str"), ("width", "nnint")]),
    ("input", "Form control.", [("accept", COMMA("str", True)), ("alpha", "presence"), ("alt", "str"), ("autocomplete", SPACE(S(AUTOFILL))), ("checked", "presence"), ("colorspace", S("limited-srgb", "display-p3")), ("dirname", "str"), ("disabled", "presence"), ("form", "str"), ("formaction", "str"), ("formenctype", S(ENCTYPES)), ("formmethod", S(METHODS)), ("formnovalidate", "presence"), ("formtarget", TARGET), ("height", "nnint"), ("list", "str"), ("max", OR("str", "float", "datetime")), ("maxlength", "nnint"), ("min", OR("str", "float", "datetime")), ("minlength", "nnint"), ("multiple", "presence"), ("name", "str"), ("pattern", "str"), ("placeholder", "str"), ("popovertarget", "str"), ("popovertargetaction", S(POPOVER_ACTION)), ("readonly", "presence"), ("required", "presence"), ("size", "pint"), ("src", "str"), ("step", OR("pfloat", S("any"))), ("type", S(INPUT_TYPES)), ("value", OR("str", "float", "datetime", "color", COMMA("str"))), ("width", "nnint")]),
    ("ins", "An addition to the document.", [("cite", "str"), ("datetime", "datetime")]),
    ("kbd", "User input.", []),
    ("label", "Caption for a form control.", [("for", "str")]),
    ("legend", "Caption for fieldset.", []),
    ("li", "List item.", [("value", "int")]),
    ("link", "Link metadata.", [("as", S(DESTINATIONS)), ("blocking", SPACE(S("blocking"))), ("color", "color"), ("crossorigin", S(CROSSORIGIN)), ("disabled", "presence"), ("fetchpriority", OR("auto", S(PRIORITY))), ("href", "str"), ("hreflang", "str"), ("imagesizes", COMMA("srcsize")), ("imagesrcset", COMMA("imgcand")), ("integrity", "str"), ("media", "str"), ("referrerpolicy", REFPOL), ("rel", REL), ("sizes", SPACE("iconsize", False)), ("type", "str")]),
    ("main", "Container for the dominant contents of the document.", []),
    ("map", "Image map.", [("name", "str")]),
    ("mark", "Highlight.", []),
    ("menu", "Menu of commands.", []),
    ("meta", "Text metadata.", [("charset", S("utf-8")), ("content", "str"), ("http-equiv", S("content-type", "default-style", "refresh", "x-ua-compatible", "content-security-policy")), ("media", "str"), ("name", "str")]),
    ("meter", "Gauge.", [("high", "float"), ("low", "float"), ("max", "float"), ("min", "float"), ("optimum", "float"), ("value", "float")]),
    ("nav", "Section with navigational links.", []),
    ("noscript", "Fallback content for script.", []),
    ("object", "Image, child navigable, or plugin.", [("data", "str"), ("form", "str"), ("height", "nnint"), ("name", TARGET), ("type", "str"), ("width", "nnint")]),
    ("ol", "Ordered list.", [("reversed", "presence"), ("start", "int"), ("type", S("1", "a", "A", "i", "I"))]),
    ("optgroup", "Group of options in a list box.", [("disabled", "presence"), ("label", "str")]),
    ("option", "Option in a list box or combo box control.", [("disabled", "presence"), ("label", "str"), ("selected", "presence"), ("value", "str")]),
    ("output", "Calculated output value.", [("for", SPACE("str")), ("form", "str"), ("name", "str")]),
    ("p", "Paragraph.", []),
    ("picture", "Image.", []),
    ("pre", "Block of preformatted text.", []),
    ("progress", "Progress bar.", [("max", "float"), ("value", "float")]),
    ("q", "Quotation.", [("cite", "str")]),
    ("rp", "Parenthesis for ruby annotation text.", []),
    ("rt", "Ruby annotation text.", []),
    ("ruby", "Ruby annotation(s).", []),
    ("s", "Inaccurate text.", []),
    ("samp", "Computer output.", []),
    ("script", "Embedded script.", [("async", "presence"), ("blocking", SPACE(S("blocking"))), ("crossorigin", S(CROSSORIGIN)), ("defer", "presence"), ("fetchpriority", OR("auto", S(PRIORITY))), ("integrity", "str"), ("nomodule", "presence"), ("referrerpolicy", REFPOL), ("src", "str"), ("type", OR(S("module"), "str"))]),
    ("search", "Container for search controls.", []),
    ("section", "Generic document or application section.", []),
    ("select", "List box control.", [("autocomplete", SPACE(S(AUTOFILL))), ("disabled", "presence"), ("form", "str"), ("multiple", "presence"), ("name", "str"), ("required", "presence"), ("size", "pint")]),
    ("slot", "Shadow tree slot.", [("name", "str")]),
    ("small", "Side comment.", []),
    ("source", "Image source for img or media source for video or audio.", [("height", "nnint"), ("media", "str"), ("sizes", COMMA("srcsize")), ("src", "str"), ("srcset", COMMA("imgcand")), ("type", "str"), ("width", "nnint")]),
    ("span", "Generic phrasing container.", []),
    ("strong", "Importance.", []),
    ("style", "Embedded styling information.", [("blocking", SPACE(S("blocking"))), ("media", "str")]),
    ("sub", "Subscript.", []),
    ("summary", "Caption for details.", []),
    ("sup", "Superscript.", []),
    ("table", "Table.", []),
    ("tbody", "Group of rows in a table.", []),
    ("td", "Table cell.", [("colspan", "pint"), ("headers", SPACE("str")), ("rowspan", "nnint")]),
    ("template", "Template.", [("shadowrootclonable", "presence"), ("shadowrootcustomelementregistry", "presence"), ("shadowrootdelegatesfocus", "presence"), ("shadowrootmode", S("open", "closed")), ("shadowrootserializable", "presence")]),
    ("textarea", "Multiline text controls.", [("autocomplete", SPACE(S(AUTOFILL))), ("cols", "pint"), ("dirname", "str"), ("disabled", "presence"), ("form", "str"), ("maxlength", "nnint"), ("minlength", "nnint"), ("name", "str"), ("placeholder", "str"), ("readonly", "presence"), ("required", "presence"), ("rows", "pint"), ("wrap", S("soft", "hard"))]),
    ("tfoot", "Group of footer rows in a table.", []),
    ("th", "Table header cell.", [("abbr", "str"), ("colspan", "pint"), ("headers", SPACE("str")), ("rowspan", "nnint"), ("scope", S("row", "col", "rowgroup", "colgroup"))]),
    ("thead", "Group of heading rows in a table.", []),
    ("time", "Machine-readable equivalent of date- or time-related data.", [("datetime", OR("duration", "datetime"))]),
    ("title", "Document title.", []),
    ("tr", "Table row.", []),
    ("track", "Timed text track.", [("default", "presence"), ("kind", S("subtitles", "captions", "descriptions", "chapters", "metadata")), ("label", "str"), ("src", "str"), ("srclang", "str")]),
    ("u", "Unarticulated annotation.", []),
    ("ul", "List.", []),
    ("var", "Variable.", []),
    ("video", "Video player.", [("autoplay", "presence"), ("controls", "presence"), ("crossorigin", S(CROSSORIGIN)), ("height", "nnint"), ("loop", "presence"), ("muted", "presence"), ("playsinline", "presence"), ("poster", "str"), ("preload", OR("none", "auto", S("metadata"))), ("src", "str"), ("width", "nnint")]),
    ("wbr", "Line breaking opportunity.", []),
]

# Entries of the attribute table that no element uses: attributes the standard defines
# on elements whose functions do not take them.
UNUSED = [
    ("closedby", "str", "Which user actions will close the dialog."),
    ("dir", "hdir", "The text directionality of the element."),
    ("readonly", "presence", "Whether the element is read-only."),
    ("title", "str", "Full term or expansion of abbreviation."),
    ("title", "str", "Full term or expansion of abbreviation (on a defining instance)."),
    ("title", "str", "Title of the link."),
    ("title", "str", "CSS style sheet set name."),
]

NATIVE = {
    "none": "NoneAsNone", "empty": "NoneAsEmpty", "undefined": "NoneAsUndefined", "auto": "Auto",
    "tf": "TrueFalse", "yn": "YesNo", "onoff": "OnOff", "hdir": "HorizontalDir", "str": "Str", "char": "Char",
    "int": "Int", "nnint": "NonNegativeInt", "pint": "PositiveInt", "float": "Float", "pfloat": "PositiveFloat",
    "datetime": "Datetime", "duration": "Duration", "color": "Color", "iconsize": "IconSize",
    "imgcand": "ImageCandidate", "srcsize": "SourceSize", "presence": "Presence",
}

def aria_value_sets():
    """The string sets of the ARIA attributes, in table order: they end the value table."""
    sets = []
    for name, ty, _ in GLOBAL:
        if name.startswith("aria-") or name == "role":
            collect_sets(ty, sets)
    return sets

def collect_sets(ty, out):
    if isinstance(ty, str):
        return
    if ty[0] == "set":
        out.append(tuple(ty[1]))
    elif ty[0] == "or":
        for m in ty[1:]:
            collect_sets(m, out)
    elif ty[0] == "list":
        collect_sets(ty[2], out)

ARIA_DOCS = {
    "alert": "A message with important, and usually time-sensitive, information.",
    "alertdialog": "A dialog that interrupts the user's workflow to communicate an important message.",
    "application": "A region declared as a web application.",
    "article": "A section of a page that forms an independent part of a document.",
    "banner": "A region that contains mostly site-oriented content.",
    "button": "An input that triggers an action when clicked or pressed.",
    "cell": "A cell in a tabular container.",
    "checkbox": "A checkable input with three possible values.",
    "columnheader": "A cell containing header information for a column.",
    "combobox": "An input that controls another element that can pop up to help the user set its value.",
    "command": "A widget that performs an action but does not receive input data (abstract).",
    "complementary": "A supporting section of the document.",
    "composite": "A widget that may contain navigable descendants (abstract).",
    "contentinfo": "A large perceivable region that contains information about the parent document.",
    "definition": "A definition of a term or concept.",
    "dialog": "A descendant window of the primary window.",
    "directory": "A list of references to members of a group (deprecated).",
    "document": "An element containing content that assistive technology users may want to browse.",
    "feed": "A scrollable list of articles.",
    "figure": "A perceivable section of content that typically contains a graphical document.",
    "form": "A landmark region that contains a collection of items that combine to form a form.",
    "grid": "A composite widget containing a collection of one or more rows.",
    "gridcell": "A cell in a grid or treegrid.",
    "group": "A set of user interface objects that is not intended to be included in a page summary.",
    "heading": "A heading for a section of the page.",
    "img": "A container for a collection of elements that form an image.",
    "input": "A generic type of widget that allows user input (abstract).",
    "landmark": "A perceivable section used as a navigational landmark (abstract).",
    "link": "An interactive reference to an internal or external resource.",
    "list": "A section containing list items.",
    "listbox": "A widget that allows the user to select one or more items from a list of choices.",
    "listitem": "A single item in a list or directory.",
    "log": "A live region where new information is added in meaningful order.",
    "main": "The main content of a document.",
    "marquee": "A live region where non-essential information changes frequently.",
    "math": "Content that represents a mathematical expression.",
    "menu": "A widget that offers a list of choices to the user.",
    "menubar": "A presentation of menu that usually remains visible and is usually presented horizontally.",
    "menuitem": "An option in a set of choices contained by a menu or menubar.",
    "menuitemcheckbox": "A menuitem with a checkable state.",
    "menuitemradio": "A checkable menuitem in a set of elements of which only one can be checked at a time.",
    "navigation": "A collection of navigational elements for navigating the document or related documents.",
    "note": "A section whose content is parenthetic or ancillary to the main content.",
    "option": "A selectable item in a select list.",
    "presentation": "An element whose implicit native role semantics will not be mapped to the accessibility API.",
    "progressbar": "An element that displays the progress status for tasks that take a long time.",
    "radio": "A checkable input in a group of elements with the same role, only one of which can be checked at a time.",
    "radiogroup": "A group of radio buttons.",
    "range": "An element representing a range of values (abstract).",
    "region": "A perceivable section containing content that is relevant to a specific, author-specified purpose.",
    "roletype": "The base role from which all other roles inherit (abstract).",
    "row": "A row of cells in a tabular container.",
    "rowgroup": "A structure containing one or more row elements in a tabular container.",
    "rowheader": "A cell containing header information for a row.",
    "scrollbar": "A graphical object that controls the scrolling of content within a viewing area.",
    "search": "A landmark region that contains a collection of items and objects that combine to form a search facility.",
    "searchbox": "A type of textbox intended for specifying search criteria.",
    "section": "A renderable structural containment unit (abstract).",
    "sectionhead": "A structure that labels or summarizes the topic of its related section (abstract).",
    "select": "A form widget that allows the user to make selections from a set of choices (abstract).",
    "separator": "A divider that separates and distinguishes sections of content or groups of menuitems.",
    "slider": "An input where the user selects a value from within a given range.",
    "spinbutton": "A form of range that expects the user to select from among discrete choices.",
    "status": "A live region whose content is advisory information for the user.",
    "structure": "A document structural element (abstract).",
    "switch": "A type of checkbox that represents on/off values.",
    "tab": "A grouping label providing a mechanism for selecting the tab content that is to be rendered.",
    "table": "A section containing data arranged in rows and columns.",
    "tablist": "A list of tab elements.",
    "tabpanel": "A container for the resources associated with a tab.",
    "term": "A word or phrase with an optional corresponding definition.",
    "textbox": "A type of input that allows free-form text as its value.",
    "timer": "A numerical counter which indicates an amount of elapsed time from a start point.",
    "toolbar": "A collection of commonly used function buttons or controls represented in compact visual form.",
    "tooltip": "A contextual popup that displays a description for an element.",
    "tree": "A widget that allows the user to select one or more items from a hierarchically organized collection.",
    "treegrid": "A grid whose rows can be expanded and collapsed in the same manner as for a tree.",
    "treeitem": "An option item of a tree.",
    "widget": "An interactive component of a graphical user interface (abstract).",
    "window": "A browser or application window (abstract).",
}
ARIA_TOKEN_DOCS = {
    "inline": "Text suggesting one way to complete the provided input may be dynamically inserted after the caret.",
    "list": "A collection of values that could complete the provided input is displayed.",
    "both": "A list of choices appears and the best choice is inserted after the caret.",
    "mixed": "A mixed value for a tri-state checkbox or button.",
    "page": "The current page within a set of pages.",
    "step": "The current step within a process.",
    "location": "The current location within an environment or context.",
    "date": "The current date within a collection of dates.",
    "time": "The current time within a set of times.",
    "menu": "The popup is a menu.",
    "listbox": "The popup is a listbox.",
    "tree": "The popup is a tree.",
    "grid": "The popup is a grid.",
    "dialog": "The popup is a dialog.",
    "grammar": "A grammatical error was detected.",
    "spelling": "A spelling error was detected.",
    "assertive": "Updates are announced immediately.",
    "off": "Updates are not announced.",
    "polite": "Updates are announced at the next graceful opportunity.",
    "horizontal": "The element is oriented horizontally.",
    "undefined": "The element's orientation is unknown or ambiguous.",
    "vertical": "The element is oriented vertically.",
    "additions": "Element nodes are added to the accessibility tree within the live region.",
    "additions text": "Additions and text changes are relevant.",
    "all": "All changes are relevant.",
    "removals": "Text content, a text alternative, or an element node is removed.",
    "text": "Text content or a text alternative is added.",
    "ascending": "Items are sorted in ascending order by this column.",
    "descending": "Items are sorted in descending order by this column.",
    "other": "A sort algorithm other than ascending or descending has been applied.",
}

def main():
    # The value table: every distinct string set once; the ARIA sets last.
    aria = []
    for s in aria_value_sets():
        if s not in aria:
            aria.append(s)
    others = []
    all_types = [ty for _, ty, _ in GLOBAL] + [ty for _, _, attrs in ELEMENTS for _, ty in attrs] + [ty for _, ty, _ in UNUSED]
    for ty in all_types:
        found = []
        collect_sets(ty, found)
        for s in found:
            if s not in aria and s not in others:
                others.append(s)
    values = []
    ranges = {}
    for s in others:
        ranges[s] = (len(values), len(values) + len(s))
        values += [(v, "") for v in s]
    for s in aria:
        ranges[s] = (len(values), len(values) + len(s))
        values += [(v, ARIA_DOCS[v] if s == tuple(ARIA_ROLES) else ARIA_TOKEN_DOCS[v]) for v in s]

    out = []
    w = out.append
    member_arrays = []  # (name, [type exprs])

    def type_expr(ty):
        if isinstance(ty, str):
            return "native(HtmlAttrKind::%s)" % NATIVE[ty]
        if ty[0] == "set":
            a, b = ranges[tuple(ty[1])]
            return "strings(%d, %d)" % (a, b)
        if ty[0] == "or":
            name = "union_%d" % len(member_arrays)
            member_arrays.append((name, None))
            idx = len(member_arrays) - 1
            members = [type_expr(m) for m in ty[1:]]
            member_arrays[idx] = (name, members)
            return "union_of(%s, %d)" % (name, len(members))
        if ty[0] == "list":
            name = "item_%d" % len(member_arrays)
            member_arrays.append((name, None))
            idx = len(member_arrays) - 1
            member_arrays[idx] = (name, [type_expr(ty[2])])
            sep = ord(ty[1])
            return "list_of(%s, %d, %s)" % (name, sep, "true" if ty[3] else "false")
        raise ValueError(ty)

    def cstr(s):
        return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'

    # The attribute table.
    attrs = [(n, ty, d) for n, ty, d in GLOBAL]
    assert [a[0] for a in attrs] == sorted(a[0] for a in attrs), "globals unsorted"
    element_attrs = []  # (name, key, type, docs)
    def key_of(ty):
        return repr(ty)
    elem_refs = []
    for tag, _, al in ELEMENTS:
        refs = []
        for name, ty in al:
            docs = SPECIFIC_DOCS.get((tag, name), D[name])
            k = (name, key_of(ty), docs)
            if k not in [(e[0], e[1], e[3]) for e in element_attrs]:
                element_attrs.append((name, key_of(ty), ty, docs))
            refs.append(k)
        elem_refs.append(refs)
    for name, ty, docs in UNUSED:
        element_attrs.append((name, key_of(ty), ty, docs))
    element_attrs.sort(key=lambda e: e[0].encode())
    table = attrs + [(e[0], e[2], e[3]) for e in element_attrs]
    index = {}
    for i, e in enumerate(element_attrs):
        index.setdefault((e[0], e[1], e[3]), 76 + i)
    type_exprs = [type_expr(ty) for _, ty, _ in table]

    w("// html_table_data.cpp - the HTML element, attribute and value tables as static data.")
    w("//")
    w("// Written by tools/html_table.py; edit the script and write the file again.")
    w('#include "tessary/assets/html_table.hpp"')
    w("")
    w("#include <array>")
    w("")
    w("namespace tessary::assets::html {")
    w("")
    w("namespace {")
    w("")
    w("constexpr HtmlAttrType native(HtmlAttrKind kind) { return HtmlAttrType{kind, 0, 0, 0, 0, nullptr, 0}; }")
    w("constexpr HtmlAttrType strings(std::uint16_t start, std::uint16_t end) { return HtmlAttrType{HtmlAttrKind::Strings, 0, 0, start, end, nullptr, 0}; }")
    w("constexpr HtmlAttrType union_of(const HtmlAttrType* members, std::uint8_t count) { return HtmlAttrType{HtmlAttrKind::Union, 0, 0, 0, 0, members, count}; }")
    w("constexpr HtmlAttrType list_of(const HtmlAttrType* item, std::uint32_t separator, bool single) { return HtmlAttrType{HtmlAttrKind::List, static_cast<std::uint8_t>(single ? 1 : 0), separator, 0, 0, item, 1}; }")
    w("")
    # Member arrays must be defined before use: emit in reverse creation order of nesting.
    emitted = set()
    def emit(name):
        pass
    # Sort by dependency: an array may refer to arrays created after it (nested), so emit
    # in reverse order of creation.
    for name, members in reversed(member_arrays):
        w("constexpr HtmlAttrType %s[] = {%s};" % (name, ", ".join(members)))
    w("")
    w("constexpr std::array<HtmlValueInfo, %d> values{{" % len(values))
    for v, d in values:
        w("    {%s, %s}," % (cstr(v), cstr(d)))
    w("}};")
    w("")
    w("constexpr std::array<HtmlAttrInfo, %d> attrs{{" % len(table))
    for (n, _, d), te in zip(table, type_exprs):
        w("    {%s, %s, %s}," % (cstr(n), cstr(d), te))
    w("}};")
    w("")
    for (tag, _, _), refs in zip(ELEMENTS, elem_refs):
        if refs:
            places = sorted((index[r] for r in refs), key=lambda i: table[i][0].encode())
            w("constexpr std::uint8_t attrs_%s[] = {%s};" % (tag.replace("-", "_"), ", ".join(map(str, places))))
    w("")
    w("constexpr std::array<HtmlElementInfo, %d> elements{{" % len(ELEMENTS))
    for (tag, docs, al) in ELEMENTS:
        span = "attrs_%s" % tag if al else "{}"
        w("    {%s, %s, %s}," % (cstr(tag), cstr(docs), span))
    w("}};")
    w("")
    w("} // namespace")
    w("")
    w("std::span<const HtmlElementInfo> html_elements() noexcept { return elements; }")
    w("std::span<const HtmlAttrInfo> html_attrs() noexcept { return attrs; }")
    w("std::span<const HtmlValueInfo> html_values() noexcept { return values; }")
    w("std::span<const HtmlAttrInfo> html_global_attrs() noexcept { return std::span(attrs).first(html_global_attr_count); }")
    w("")
    w("} // namespace tessary::assets::html")
    print("\n".join(out))
    import sys
    print("values %d attrs %d elements %d element-attr positions %d with-attrs %d aria %d" % (
        len(values), len(table), len(ELEMENTS), sum(len(r) for r in elem_refs), sum(1 for r in elem_refs if r),
        sum(len(s) for s in aria)), file=sys.stderr)
    assert [e[0] for e in ELEMENTS] == sorted(e[0] for e in ELEMENTS)

main()

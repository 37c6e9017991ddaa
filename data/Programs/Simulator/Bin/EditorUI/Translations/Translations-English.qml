// The English dictionary of the course editor's pages. The texts themselves
// come from the program's translations; this dictionary names the language.
import Varnels 1.0 as Varnels

Varnels.ResourceDictionary {
    entries: ({ "LanguageName": "English" })
}

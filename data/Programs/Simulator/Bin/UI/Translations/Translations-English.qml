// The English dictionary of the system settings editor's page. The texts
// themselves come from the program's translations; this dictionary names the language.
import Varnels 1.0 as Varnels

Varnels.ResourceDictionary {
    entries: ({ "LanguageName": "English" })
}

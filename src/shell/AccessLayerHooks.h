#pragma once

// Installs the database hooks of the configuration: opening a configuration
// creates TheDatabase (the access layer) on its directory and opens the
// change log; closing frees both. The program, the command line and tests
// that open real databases call this once.
void installAccessLayerHooks();

class TPersonWindowObserver;
// The windows told when the access layer deletes a person with its
// relations (the view manager); handed to every database opened from now
// on and to the open one. nullptr removes it.
void setPersonWindowObserver(TPersonWindowObserver *observer);

// The script of an engine thread where the page starts the threads itself:
// the package's, from ../varnok/ (see varnok.js here).
importScripts("../varnok/varnok.worker.js");

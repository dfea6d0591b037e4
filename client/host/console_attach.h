#pragma once

namespace zuvo::host {

enum class Console {
    parent,  // the console of the process that started the program
    created, // a new one: there was none, and a debugger is attached
    none,
};

// A program of the Windows graphical subsystem starts without a console. Started from one, it
// attaches to it, so that what it prints appears where the user typed the command; started
// otherwise, it creates one only while a debugger is attached. Standard output and standard
// error then write to that console, unless the parent had already redirected them. Elsewhere
// a program keeps the streams it was started with, and this does nothing.
Console attachConsole();

} // namespace zuvo::host

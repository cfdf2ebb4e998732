#pragma once

#include <QString>

#include <utility>

// How an operation that can fail came out: a success, or a failure whose message tells the user
// what went wrong and names the file, port or value at fault. A success may carry a message of
// its own to show ("Export success : PATH"); a failure without a message is one the user need not
// hear about (a picture file that was not there to load).
struct Result
{
    bool ok = true;
    QString message;

    static Result Success(QString message = {}) { return { true, std::move(message) }; }
    static Result Failure(QString message = {}) { return { false, std::move(message) }; }
};

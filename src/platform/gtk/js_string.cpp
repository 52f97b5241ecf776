/*
 * Turns a script-message value into UTF-8 text only after the engine has reported its length in
 * UTF-16 code units, so an over-long string is refused before any conversion. The length comes
 * from a small function evaluated in the value's own JavaScript context.
 */
#include "platform/gtk/js_string.h"

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_thread_job.h"

namespace skarvel::gtk {

namespace {

// JSC's GLib API converts a string only as a whole; its length is read by a function of the
// value's own context instead.
std::optional<double> js_string_length(JSCValue* value)
{
    JSCContext* context = jsc_value_get_context(value);
    // Evaluated anew on each call; if it fails, the pending exception is cleared so the context is
    // not left holding it.
    auto length_of = GObjectPtr<JSCValue>::adopt(jsc_context_evaluate(context, "(text) => text.length", -1));
    if (!length_of || !jsc_value_is_function(length_of.get())) {
        jsc_context_clear_exception(context);
        return std::nullopt;
    }
    auto length = GObjectPtr<JSCValue>::adopt(jsc_value_function_call(length_of.get(), JSC_TYPE_VALUE, value, G_TYPE_NONE));
    if (!length || !jsc_value_is_number(length.get())) {
        jsc_context_clear_exception(context);
        return std::nullopt;
    }
    return jsc_value_to_double(length.get());
}

}

std::optional<std::string> bounded_js_string(JSCValue* value, std::size_t max_units)
{
    verify_gtk_main_thread();
    if (!value || !jsc_value_is_string(value))
        return std::nullopt;
    auto units = js_string_length(value);
    // The negated range test also refuses NaN, since every comparison with NaN is false; with
    // max_units 10, a length of 11 is refused.
    if (!units || !(*units >= 0 && *units <= static_cast<double>(max_units)))
        return std::nullopt;
    // The returned buffer is newly allocated, so it is copied and then released with g_free.
    char* text = jsc_value_to_string(value);
    if (!text)
        return std::nullopt;
    std::string converted(text);
    g_free(text);
    return converted;
}

}

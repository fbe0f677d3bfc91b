// How the page draws what the game lists, two ways behind one face: the canvas's 2D context,
// or WebGL, where every picture is a texture and a frame is a few batched draw calls. Both
// take the art's pictures once (straight RGBA), draw them stretched and faded (WebGL also
// coloured by a tint), fill
// rectangles, and draw text in the page's font, each text and its shadow made once into a
// picture of its own and let go when a frame does not draw it.
"use strict";

// DejaVu Sans: the height of a line, and where the baseline lies in it, in ems.
const kLineHeight = 1.164;
const kAscent = 0.928;

function wrapLines(context, text, width) {
  const lines = [];
  for (const paragraph of text.split("\n")) {
    let line = "";
    for (const word of paragraph.split(" ")) {
      const tried = line ? line + " " + word : word;
      if (line && width > 0 && context.measureText(tried).width > width) {
        lines.push(line);
        line = word;
      } else {
        line = tried;
      }
    }
    lines.push(line);
  }
  return lines;
}

// A text and its soft dark shadow as a canvas: aligned across, in lines `wrap` wide (0: one
// line per paragraph). It is drawn opaque and faded by the text's alpha as it is drawn, so a
// text that fades in or out takes one picture.
function textPicture(text, pixels, [r, g, b], align, bold, shadow, wrap) {
  const font = `${bold ? "bold " : ""}${pixels}px "Skypop Sans", sans-serif`;
  const image = document.createElement("canvas");
  // Kept in memory, not on the GPU: the picture is read back once, into a texture or onto
  // the 2D canvas, and a GPU canvas would have to be fetched back for that.
  const kind = { willReadFrequently: true };
  let c = image.getContext("2d", kind);
  c.font = font;
  const lines = wrapLines(c, text, wrap);
  const widths = lines.map((line) => c.measureText(line).width);
  const width = Math.ceil(Math.max(1, ...widths));
  const lineHeight = Math.ceil(pixels * kLineHeight);
  const offset = shadow ? Math.max(1, pixels * 0.06) : 0;
  image.width = width + Math.ceil(offset);
  image.height = lineHeight * lines.length + Math.ceil(offset);
  c = image.getContext("2d", kind);  // sizing the canvas reset it
  c.font = font;
  const draw = (colour, dx, dy) => {
    c.fillStyle = colour;
    lines.forEach((line, i) => {
      const x = align === 0 ? 0 : align === 2 ? width - widths[i] : (width - widths[i]) / 2;
      c.fillText(line, x + dx, i * lineHeight + pixels * kAscent + dy);
    });
  };
  if (shadow) draw("rgba(10,20,50,0.55)", offset * 0.5, offset);
  draw(`rgb(${r},${g},${b})`, 0, 0);
  return { image, width, height: lineHeight * lines.length };
}

// How long a frame may spend making new text pictures (ms): a first screen has dozens, and the
// first of each size costs the browser a few milliseconds. What does not fit waits for the next
// frame, which the game then draws.
const kTextMs = 12;

// The texts of the frames, by what they say and how; `make` turns a text picture into what
// the renderer draws, `drop` lets it go.
function textCache(make, drop) {
  const texts = new Map();
  let spent = 0;
  let waiting = false;  // a text of this frame was left for the next
  return {
    // Null when the text is left for the next frame.
    get(text, pixels, rgba, align, bold, shadow, wrap) {
      const key = [text, pixels, ...rgba.slice(0, 3), align, bold, shadow, Math.round(wrap)].join("|");
      let made = texts.get(key);
      if (!made) {
        if (spent >= kTextMs) {
          waiting = true;
          return null;
        }
        const start = performance.now();
        const picture = textPicture(text, pixels, rgba, align, bold, shadow, wrap);
        made = { ...picture, drawn: make(picture.image) };
        texts.set(key, made);
        spent += performance.now() - start;
      }
      made.used = true;
      return made;
    },
    // True when every text of the frame was drawn.
    endFrame() {
      for (const [key, made] of texts) {
        if (!made.used) {
          drop(made.drawn);
          texts.delete(key);
        }
        made.used = false;
      }
      const whole = !waiting;
      spent = 0;
      waiting = false;
      return whole;
    },
    clear() {
      for (const made of texts.values()) drop(made.drawn);
      texts.clear();
    },
  };
}

// Where a text goes in its rectangle: aligned across it, centred down it, on whole pixels.
function textPlace(made, x, y, w, h, align) {
  let left = x + (w - made.width) / 2;
  if (align === 0) left = x;
  if (align === 2) left = x + w - made.width;
  return [Math.round(left), Math.round(y + (h - made.height) / 2)];
}

function handles() {
  const items = [];
  const free = [];
  return {
    add(item) {
      const handle = free.length ? free.pop() : items.length;
      items[handle] = item;
      return handle;
    },
    get: (handle) => items[handle],
    remove(handle) {
      const item = items[handle];
      items[handle] = null;
      free.push(handle);
      return item;
    },
    all: () => items.filter((item) => item),
  };
}

function canvas2dRenderer(canvas) {
  const ctx = canvas.getContext("2d", { alpha: false });
  const pictures = handles();
  const texts = textCache((image) => image, () => {});
  return {
    name: "2d",
    keep(rgba, width, height) {
      const image = document.createElement("canvas");
      image.width = width;
      image.height = height;
      image.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
      return pictures.add(image);
    },
    letGo: (handle) => pictures.remove(handle),
    tints: false,  // a 2D canvas only fades an image: the game draws the tint into the picture
    begin(left, top, width, height) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = "#000";
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.imageSmoothingQuality = "high";
      ctx.save();
      ctx.beginPath();
      ctx.rect(left, top, width, height);
      ctx.clip();
    },
    picture(handle, x, y, w, h, r, g, b, alpha) {
      const image = pictures.get(handle);
      if (!image) return;
      ctx.globalAlpha = alpha / 255;
      ctx.drawImage(image, x, y, w, h);
    },
    fill(x, y, w, h, r, g, b, a) {
      ctx.globalAlpha = a / 255;
      ctx.fillStyle = `rgb(${r},${g},${b})`;
      ctx.fillRect(x, y, w, h);
    },
    text(value, x, y, w, h, pixels, rgba, align, bold, shadow, wrap) {
      const made = texts.get(value, pixels, rgba, align, bold, shadow, wrap);
      if (!made) return;
      ctx.globalAlpha = rgba[3] / 255;
      ctx.drawImage(made.image, ...textPlace(made, x, y, w, h, align));
    },
    end() {
      ctx.restore();
      return texts.endFrame();
    },
    // Waits until what was drawn is in the canvas's pixels (for measuring).
    finish: () => ctx.getImageData(0, 0, 1, 1),
  };
}

const kVertexShader = `
attribute vec2 position;
attribute vec2 uv;
attribute vec4 colour;
uniform vec2 size;
varying vec2 vUv;
varying vec4 vColour;
void main() {
  vUv = uv;
  vColour = colour;
  gl_Position = vec4(position / size * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}`;
const kFragmentShader = `
precision mediump float;
uniform sampler2D picture;
varying vec2 vUv;
varying vec4 vColour;
void main() {
  gl_FragColor = texture2D(picture, vUv) * vColour;
}`;

// Null where the browser offers no WebGL.
function webglRenderer(canvas, onRestored) {
  const gl = canvas.getContext("webgl", {
    alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: true,
  });
  if (!gl) return null;
  const kFloats = 8;             // x, y, u, v and the colour (premultiplied) of a vertex
  const kQuads = 1024;           // a batch
  const vertices = new Float32Array(kQuads * 6 * kFloats);
  let quads = 0;
  let bound = null;              // the texture of the batch
  let program;
  let white;                     // the texture fills are drawn with
  let pictures = handles();

  function compile(type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    return shader;
  }

  function texture(source, width, height) {
    const made = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, made);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    if (width === undefined) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    } else {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
    }
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return made;
  }

  function setUp() {
    program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, vertices.byteLength, gl.DYNAMIC_DRAW);
    const attribute = (name, count, offset) => {
      const at = gl.getAttribLocation(program, name);
      gl.enableVertexAttribArray(at);
      gl.vertexAttribPointer(at, count, gl.FLOAT, false, kFloats * 4, offset * 4);
    };
    attribute("position", 2, 0);
    attribute("uv", 2, 2);
    attribute("colour", 4, 4);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    white = texture(new Uint8Array([255, 255, 255, 255]), 1, 1);
  }

  // The frame's quads go up in one buffer at its end, then one draw call for each run of
  // quads with the same texture.
  const runs = [];  // [texture, first quad]

  function flush() {
    if (!quads) return;
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, vertices.subarray(0, quads * 6 * kFloats));
    for (let i = 0; i < runs.length; ++i) {
      const [image, first] = runs[i];
      const end = i + 1 < runs.length ? runs[i + 1][1] : quads;
      gl.bindTexture(gl.TEXTURE_2D, image);
      gl.drawArrays(gl.TRIANGLES, first * 6, (end - first) * 6);
    }
    quads = 0;
    runs.length = 0;
    bound = null;
  }

  function corner(at, x, y, u, v, r, g, b, a) {
    vertices[at] = x;
    vertices[at + 1] = y;
    vertices[at + 2] = u;
    vertices[at + 3] = v;
    vertices[at + 4] = r * a;
    vertices[at + 5] = g * a;
    vertices[at + 6] = b * a;
    vertices[at + 7] = a;
  }

  function quad(image, x, y, w, h, r, g, b, a) {
    if (quads === kQuads) flush();
    if (image !== bound) {
      runs.push([image, quads]);
      bound = image;
    }
    const at = quads * 6 * kFloats;
    corner(at, x, y, 0, 0, r, g, b, a);
    corner(at + kFloats, x + w, y, 1, 0, r, g, b, a);
    corner(at + 2 * kFloats, x, y + h, 0, 1, r, g, b, a);
    corner(at + 3 * kFloats, x, y + h, 0, 1, r, g, b, a);
    corner(at + 4 * kFloats, x + w, y, 1, 0, r, g, b, a);
    corner(at + 5 * kFloats, x + w, y + h, 1, 1, r, g, b, a);
    ++quads;
  }

  const texts = textCache((image) => texture(image), (made) => gl.deleteTexture(made));

  // A phone drops the context when the player switches apps. Until it is back every call
  // draws nothing (the game steps on, and what it hands over meanwhile is made of nothing);
  // once it is back the page sets up afresh and the game hands every picture over again and
  // draws, though nothing on the field changed.
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();  // asks the browser to restore it
  });
  canvas.addEventListener("webglcontextrestored", () => {
    pictures = handles();
    texts.clear();
    quads = 0;
    runs.length = 0;
    bound = null;
    setUp();
    onRestored();
  });
  setUp();

  return {
    name: "webgl",
    keep(rgba, width, height) {
      return pictures.add(texture(new Uint8Array(rgba.buffer, rgba.byteOffset, rgba.length), width, height));
    },
    letGo(handle) {
      const made = pictures.remove(handle);
      if (made) gl.deleteTexture(made);
    },
    begin(left, top, width, height) {
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.uniform2f(gl.getUniformLocation(program, "size"), canvas.width, canvas.height);
      gl.disable(gl.SCISSOR_TEST);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.enable(gl.SCISSOR_TEST);
      const x0 = Math.round(left), y0 = Math.round(top);
      const x1 = Math.round(left + width), y1 = Math.round(top + height);
      gl.scissor(x0, canvas.height - y1, x1 - x0, y1 - y0);
    },
    tints: true,  // the shader colours each picture as it draws it
    picture(handle, x, y, w, h, r, g, b, a) {
      const made = pictures.get(handle);
      if (made) quad(made, x, y, w, h, r / 255, g / 255, b / 255, a / 255);
    },
    fill(x, y, w, h, r, g, b, a) {
      quad(white, x, y, w, h, r / 255, g / 255, b / 255, a / 255);
    },
    text(value, x, y, w, h, pixels, rgba, align, bold, shadow, wrap) {
      const made = texts.get(value, pixels, rgba, align, bold, shadow, wrap);
      if (!made) return;
      const [left, top] = textPlace(made, x, y, w, h, align);
      quad(made.drawn, left, top, made.image.width, made.image.height, 1, 1, 1, rgba[3] / 255);
    },
    end() {
      flush();
      return texts.endFrame();
    },
    finish: () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4)),
  };
}
